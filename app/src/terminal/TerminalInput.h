#pragma once
// Standard input, read line by line on a background queue. Each line goes to
// the line handler on the main queue, unless code on the main thread is
// waiting for an answer (an alert asked in the terminal) when it is handed
// out: then the line is that answer, as typed-ahead input is. The end of
// input goes to its handler after the lines before it (or, when a question
// waits, ends that question without an answer): once for a pipe or file,
// and at every Ctrl-D on a terminal, which can still be read afterwards.
//
//   auto input = terminal::TerminalInput::start(STDIN_FILENO, {
//       .line = [](std::string line) { paste(line); },
//       .endOfInput = [] { quit(); },
//   });
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace terminal {

class TerminalInput final {
public:
    struct Handlers {
        std::function<void(std::string)> line{};
        std::function<void()> endOfInput{};
    };

    // Starts reading `fd` (not taken over: it stays open).
    static std::shared_ptr<TerminalInput> start(int fd, Handlers handlers);
    // Whether `fd` can bring input at all: false for /dev/null and other
    // character devices that are not terminals, and for a closed descriptor.
    [[nodiscard]] static bool providesInput(int fd);

    // Main thread: the next line, while the main queue goes on running; none
    // at the end of input or once `giveUp` answers true.
    std::optional<std::string> readLine(const std::function<bool()>& giveUp = {});
    [[nodiscard]] bool isAtEnd() const;

    // Stops reading; lines not yet handed on are dropped.
    void stop();
    ~TerminalInput();

    TerminalInput(const TerminalInput&) = delete;
    TerminalInput& operator=(const TerminalInput&) = delete;

    struct State;

private:
    explicit TerminalInput(std::shared_ptr<State> state);
    std::shared_ptr<State> _state;
};

} // namespace terminal
