#pragma once
// The action program's own front: the workflow input it was given. One
// argument is one object, several are a list, and without arguments the lines
// of standard input are a list (blank lines and "#" comment lines left out).
// A text that is an absolute URL (it has a scheme) is a URL; any other text
// stays a text.
#include "automator_plugin/AutomatorAction.h"

#include <string>
#include <string_view>
#include <vector>

[[nodiscard]] automator::Object workflowObject(std::string_view text);
[[nodiscard]] automator::Object workflowInputFromArguments(const std::vector<std::string>& arguments);
[[nodiscard]] automator::Object workflowInputFromLines(std::string_view text);
