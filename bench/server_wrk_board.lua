-- World board reads, for wrk against a running tollvane-server (loopback only):
--   wrk -t4 -c64 -d10s --latency -s bench/server_wrk_board.lua http://127.0.0.1:8090
wrk.method = "POST"
wrk.path = "/GetScoreQK.php"
wrk.body = "table=useTollvane&limit=30"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"

function done(summary, latency, requests)
  for _, p in ipairs({50, 90, 99, 99.9}) do
    io.write(string.format("p%g: %.2f ms\n", p, latency:percentile(p) / 1000))
  end
end
