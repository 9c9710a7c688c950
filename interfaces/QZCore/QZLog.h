#pragma once
// QZLog(_:method:file:line:wrappedToWidth:indentationLevel:): one entry in the
// application log (foundation::log). The message is written as given; the
// call site (method, file, line) is accepted so calls read like the kit's, but
// it is not printed, so log lines stay the exact texts people and tests look
// for. A width above zero wraps the message at spaces into lines of at most
// that many characters; each indentation level puts four spaces before every
// line.
#include <string_view>

void QZLog(std::string_view message, std::string_view method = {}, std::string_view file = {}, int line = 0,
           int wrappedToWidth = 0, int indentationLevel = 0);

// A debug line: one per event, left out of the log unless debug lines are on
// (foundation::log's level).
void QZDebugLog(std::string_view message);
