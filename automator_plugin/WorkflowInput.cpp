/*
 * Trims text, classifies each piece as a URL or a text, and gathers the pieces into one workflow
 * object. Arguments and input lines go through the same classification, so a link is treated alike
 * from either source.
 */
#include "automator_plugin/WorkflowInput.h"

namespace {

std::string_view trimmed(std::string_view text) {
    const char* space = " \t\r\n\f\v";
    auto first = text.find_first_not_of(space);
    // For blank text, substr would throw on a start of npos.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

automator::Object workflowObject(std::string_view text) {
    text = trimmed(text);
    auto url = foundation::URL::make(text);
    if (url && url->scheme() && !url->scheme()->empty()) {
        return automator::Object(*url);
    }
    return automator::Object(std::string(text));
}

automator::Object workflowInputFromArguments(const std::vector<std::string>& arguments) {
    if (arguments.size() == 1) {
        return workflowObject(arguments.front());
    }
    automator::Object::List list;
    for (const auto& argument : arguments) {
        list.push_back(workflowObject(argument));
    }
    return automator::Object(std::move(list));
}

automator::Object workflowInputFromLines(std::string_view text) {
    automator::Object::List list;
    std::size_t start = 0;
    // With "<=", text ending in a newline gets one last empty line, which is skipped: for "a\n"
    // start becomes 2, equal to the size, and the search finds no further newline.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            trimmed(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (!line.empty() && line.front() != '#') {
            list.push_back(workflowObject(line));
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return automator::Object(std::move(list));
}
