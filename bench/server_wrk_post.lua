-- Score posts from new devices, for wrk against a running tollvane-server (loopback only):
--   build/bench/server/tollvane-server --db sqlite:/some/folder/scores.db --listen 127.0.0.1:8090 &
--   wrk -t4 -c64 -d10s --latency -s bench/server_wrk_post.lua http://127.0.0.1:8090
-- Every request is a new device id (thread number and a counter), so the per-device limit never
-- refuses one; any answer other than "Done" is counted and reported at the end.
local threads = {}

function setup(thread)
  thread:set("number", #threads + 1)
  table.insert(threads, thread)
end

function init(args)
  counter = 0
  refused = 0
end

function request()
  counter = counter + 1
  local body = "table=useTollvane&idUser=wrk-" .. number .. "-" .. counter ..
      "&name=Runner&avatar=Null&score=" .. (counter * 7919 % 100000) ..
      "&country=DE&win=0&lose=0&fail=0"
  return wrk.format("POST", "/PostScoreQK.php",
                    {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end

function response(status, headers, body)
  if body ~= "Done" then refused = refused + 1 end
end

function done(summary, latency, requests)
  local total = 0
  for _, thread in ipairs(threads) do total = total + thread:get("refused") end
  io.write(string.format("answers other than Done: %d\n", total))
  for _, p in ipairs({50, 90, 99, 99.9}) do
    io.write(string.format("p%g: %.2f ms\n", p, latency:percentile(p) / 1000))
  end
end
