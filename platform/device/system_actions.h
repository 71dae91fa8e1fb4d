#pragma once
// What the game asks the system to do for the player: show a web page in the browser, and leave.
//
//   if (!tv::OpenAddress("https://example.org/services/privacy.html")) ShowFailure();
//   ... later frames: if (tv::TakeOpenFailure()) ShowFailure();   // the browser gave up after starting
//   tv::RequestQuit();   // the frame loop ends after this frame
//
// OpenAddress starts the desktop's opener (xdg-open) directly, never through a shell, and only for
// http:// and https:// addresses without spaces or control characters; anything else is refused
// (false). A start that fails at once answers false; an opener that starts and then exits with an
// error is reported once by TakeOpenFailure, which the caller polls. Tests and headless runs set
// their own opener (SetAddressOpener), so nothing is launched there.
//
// Does not: wait for the browser, block the frame, or tell whether the page itself loaded.

#include <functional>
#include <string>

namespace tv {

// True when `address` is an http(s) address the opener may be given.
bool IsOpenableAddress(const std::string& address);

bool OpenAddress(const std::string& address);
// True once for each started opener that has since exited with an error.
bool TakeOpenFailure();
// Replaces the system opener (empty: the system's again). The replacement answers whether it opened.
void SetAddressOpener(std::function<bool(const std::string&)> opener);

// Asks the frame loop to end (the player chose to quit).
void RequestQuit();
bool QuitRequested();
void ClearQuitRequest();

}  // namespace tv
