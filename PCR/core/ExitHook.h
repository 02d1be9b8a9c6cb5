#pragma once
// Ending the program goes through here. Before the event loop runs (a
// cancelled login, a database that does not open) the request is remembered
// and main() returns its status; while the loop runs it is ended.

#include <functional>

namespace ExitHook {

// Exit statuses the start-up can end with.
enum Status { LoginCancelled = 0, Quit = 0, DatabaseFailed = 2, FolderInUse = 3 };

void request(int status);
bool pending();
int status();
// Test seam: called instead of ending the event loop; reset() clears it and
// any pending request.
void setHandler(std::function<void(int)> handler);
void reset();

} // namespace ExitHook
