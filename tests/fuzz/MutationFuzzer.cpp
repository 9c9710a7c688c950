// The driver: kestro_fuzz [--seconds N] [--seed S] [--only NAME] [--corpus DIR]
// [--findings DIR] [--replay FILE...]
//   --seconds  the whole budget, shared equally by the targets (0: the seed
//              corpus only, once)
//   --corpus   a folder with one subfolder of seeds per target
//   --replay   runs the named files through the --only target and exits
#include "tests/fuzz/MutationFuzzer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace fs = std::filesystem;

namespace {

// What runs now, for the report of a finding (read from signal handlers).
std::string gInput;
// A fixed buffer, so that a signal handler can use it without allocating. It stays empty until the
// main loop takes up a target; in a replay it is never filled, and no copy of the input is
// written.
char gFindingPath[4096] = {};
// When the current input started, or 0 while none runs. The main thread writes it and the watchdog
// thread reads it, hence the atomic.
std::atomic<std::int64_t> gStartedAtMillis{0};

// The steady clock does not jump when the system time is set, which could otherwise look like a
// hang.
std::int64_t nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Async-signal-safe: writes the input being run to the finding's path.
void saveFinding() {
    if (gFindingPath[0] == '\0') {
        return;
    }
    const int fd = ::open(gFindingPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        std::size_t done = 0;
        // write() may take only part of the data, so the loop goes on from where it stopped. On an
        // error it gives up and leaves what has been written so far.
        while (done < gInput.size()) {
            const ssize_t n = ::write(fd, gInput.data() + done, gInput.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        // An array and not a pointer, so that sizeof gives the length of the text; the 1 taken off
        // is the terminating zero.
        const char message[] = "\nkestro_fuzz: the input is saved as ";
        (void)!::write(2, message, sizeof message - 1);
        (void)!::write(2, gFindingPath, std::strlen(gFindingPath));
        (void)!::write(2, "\n", 1);
    }
}

// Restoring the default action before raising the signal again lets the process die from that
// signal, so the caller sees the true cause in the exit status and this handler is not entered
// twice.
void onFatalSignal(int number) {
    saveFinding();
    std::signal(number, SIG_DFL);
    std::raise(number);
}

void installFindingHandlers() {
#if defined(__SANITIZE_ADDRESS__)
    // With AddressSanitizer its runtime reports the memory faults and calls this back before it
    // ends the process, so the fault signals are left to it. SIGABRT is taken over in both kinds
    // of build.
    __sanitizer_set_death_callback(saveFinding);
#else
    for (int number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        std::signal(number, onFatalSignal);
    }
#endif
    std::signal(SIGABRT, onFatalSignal);
    // Leaving through _Exit and not abort() keeps the SIGABRT handler from saving the input a
    // second time. The exit codes tell the findings apart: 3 is an escaped exception, 4 a hang and
    // 5 a broken invariant; 2 is a usage error.
    std::set_terminate([] {
        const char message[] = "kestro_fuzz: an exception escaped the target\n";
        (void)!::write(2, message, sizeof message - 1);
        saveFinding();
        std::_Exit(3);
    });
}

// An input that runs longer than this is a finding (a hang).
constexpr std::int64_t kInputTimeLimitMillis = 10000;

// A target that hangs never gives control back to the main loop, so a second thread has to watch
// the time. It looks every 200 ms, which puts the end of a hang at roughly 10 to 10.2 seconds.
void startWatchdog() {
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto started = gStartedAtMillis.load();
            // Without the test for 0, the idle time between two inputs would be measured from the
            // clock's origin and could pass for a hang.
            if (started != 0 && nowMillis() - started > kInputTimeLimitMillis) {
                const char message[] = "kestro_fuzz: an input ran for more than 10 s\n";
                (void)!::write(2, message, sizeof message - 1);
                saveFinding();
                std::_Exit(4);
            }
        }
    }).detach();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing folder is no error: with the error code the iterator is simply at its end, and the
// target starts from the single empty seed added below.
std::vector<std::string> loadSeeds(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // The order in which a directory lists its files is unspecified. Sorting fixes the index of
    // each seed, so that the same --seed value picks the same ones again.
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const auto& file : files) {
        seeds.push_back(readFile(file));
    }
    // Mutator::next() indexes the list without a test, so it must hold at least one element.
    if (seeds.empty()) {
        seeds.emplace_back();
    }
    return seeds;
}

// Produces the inputs after the seeds. The sequence depends only on the random seed, the target
// and the seed files. Target and seeds are held by reference and must outlive the object.
class Mutator {
public:
    Mutator(std::uint64_t seed, const fuzz::Target& target, const std::vector<std::string>& seeds)
        : _random(seed), _target(target), _seeds(seeds) {}

    // Starts from a fresh copy of a seed each time, never from an earlier mutation, and applies 1
    // to 8 changes. The string may outgrow the limit between the rounds and is cut once at the
    // end.
    std::string next() {
        std::string input = _seeds[below(_seeds.size())];
        const auto rounds = 1 + below(8);
        for (std::size_t i = 0; i < rounds; ++i) {
            mutate(input);
        }
        if (input.size() > _target.maxSize) {
            input.resize(_target.maxSize);
        }
        return input;
    }

private:
    // Gives a number from 0 to n - 1. For n = 0 it gives 0, which avoids a division by zero, but
    // that 0 is no valid index into an empty container.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(_random() % n); }

    void mutate(std::string& s) {
        static const unsigned char kBytes[] = {0x00, 0x01, 0x0F, 0x10, 0x14, 0x1F, 0x20, 0x7F, 0x80, 0xFF,
                                               '\n', '\r', '"',  '\'', '<',  '>',  '/',  '\\', '%',  ';'};
        static const std::uint64_t kIntegers[] = {0,
                                                  1,
                                                  0x7F,
                                                  0x80,
                                                  0xFF,
                                                  0x100,
                                                  0x7FFF,
                                                  0xFFFF,
                                                  0x10000,
                                                  0x7FFFFFFF,
                                                  0xFFFFFFFF,
                                                  0x100000000,
                                                  0x7FFFFFFFFFFFFFFF,
                                                  ~0ull};
        // Cases 0 to 2 only insert and so work on an empty string. The others index into it, so
        // they are drawn only when there is at least one byte. An earlier round may have emptied
        // the string.
        switch (below(s.empty() ? 3 : 10)) {
        case 0: // insert random bytes
        {
            std::string bytes(1 + below(8), '\0');
            for (auto& c : bytes) {
                c = static_cast<char>(_random());
            }
            // The + 1 allows the position behind the last byte, so that bytes can also be
            // appended.
            s.insert(below(s.size() + 1), bytes);
            break;
        }
        case 1: // insert a token of the format
            if (!_target.tokens.empty()) {
                s.insert(below(s.size() + 1), _target.tokens[below(_target.tokens.size())]);
            }
            break;
        case 2: // splice in part of another seed
        {
            const auto& other = _seeds[below(_seeds.size())];
            if (!other.empty()) {
                // The length always fits behind the start: with 10 bytes and a start of 7,
                // below(3) gives 0 to 2 and the piece is 1 to 3 bytes long.
                const auto from = below(other.size());
                s.insert(below(s.size() + 1), other.substr(from, 1 + below(other.size() - from)));
            }
            break;
        }
        case 3: // flip a bit
            s[below(s.size())] ^= static_cast<char>(1u << below(8));
            break;
        case 4: // an interesting byte
            s[below(s.size())] = static_cast<char>(kBytes[below(std::size(kBytes))]);
            break;
        case 5: // an interesting integer, big-endian, 1 to 8 bytes wide
        {
            const std::size_t width = std::size_t{1} << below(4);
            const auto at = below(s.size());
            const auto value = kIntegers[below(std::size(kIntegers))];
            // Overwrites in place and stops at the end of the string, so the size stays the same.
            // With width 4 the value 0x100 is written as 00 00 01 00; with width 1 only its low
            // byte, 00, is left.
            for (std::size_t k = 0; k < width && at + k < s.size(); ++k) {
                s[at + k] = static_cast<char>((value >> (8 * (width - 1 - k))) & 0xFF);
            }
            break;
        }
        case 6: // delete a range
        {
            const auto at = below(s.size());
            // Removes between 1 and 64 bytes and never reaches past the end. It can remove the
            // whole string.
            s.erase(at, 1 + below(std::min<std::size_t>(s.size() - at, 64)));
            break;
        }
        case 7: // repeat a range
        {
            const auto at = below(s.size());
            const auto length = 1 + below(std::min<std::size_t>(s.size() - at, 32));
            // Copied out first, because the insertion below moves the bytes it came from. At most
            // 32 bytes are repeated at most 64 times, so one round adds 2048 bytes at the most.
            const std::string part = s.substr(at, length);
            std::string repeated;
            for (std::size_t k = 1 + below(64); k > 0; --k) {
                repeated += part;
            }
            s.insert(below(s.size() + 1), repeated);
            break;
        }
        case 8: // truncate
            s.resize(below(s.size()));
            break;
        default: // a random byte
            s[below(s.size())] = static_cast<char>(_random());
            break;
        }
    }

    std::mt19937_64 _random;
    const fuzz::Target& _target;
    const std::vector<std::string>& _seeds;
};

// The order matters: the input is in place before the clock starts, so the watchdog never times
// one input and saves another. The target gets a view of gInput itself, which makes the saved
// bytes exactly those that ran.
void runOne(const fuzz::Target& target, std::string input) {
    gInput = std::move(input);
    gStartedAtMillis.store(nowMillis());
    target.run(gInput);
    gStartedAtMillis.store(0);
}

} // namespace

namespace fuzz {

// Does not return when the condition is false, so the code after a check may rely on it.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "kestro_fuzz: broken invariant: %s\n", what);
        saveFinding();
        std::_Exit(5);
    }
}

} // namespace fuzz

int main(int argc, char** argv) {
    double seconds = 0;
    std::uint64_t seed = 1;
    std::string only;
    fs::path corpus = "corpus";
    fs::path findings = fs::temp_directory_path();
    std::vector<fs::path> replay;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Captures i by reference and steps over the value it takes, so the loop goes on with the
        // next option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kestro_fuzz: %s needs a value\n", argument.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (argument == "--seconds") {
            seconds = std::stod(value());
        } else if (argument == "--seed") {
            seed = std::stoull(value());
        } else if (argument == "--only") {
            only = value();
        } else if (argument == "--corpus") {
            corpus = value();
        } else if (argument == "--findings") {
            findings = value();
        } else if (argument == "--replay") {
            // Takes all remaining arguments as files, so --replay has to be the last option on the
            // command line.
            while (i + 1 < argc) {
                replay.emplace_back(argv[++i]);
            }
        } else {
            std::fprintf(stderr, "kestro_fuzz: unknown argument %s\n", argument.c_str());
            return 2;
        }
    }
    installFindingHandlers();
    startWatchdog();

    std::vector<const fuzz::Target*> chosen;
    for (const auto& target : fuzz::targets()) {
        if (only.empty() || target.name == only) {
            chosen.push_back(&target);
        }
    }
    if (chosen.empty()) {
        std::fprintf(stderr, "kestro_fuzz: no target named %s\n", only.c_str());
        return 2;
    }
    if (!replay.empty()) {
        for (const auto& file : replay) {
            // Without --only, each file runs through every target.
            for (const auto* target : chosen) {
                runOne(*target, readFile(file));
            }
        }
        std::printf("kestro_fuzz: %zu inputs replayed without a finding\n", replay.size());
        return 0;
    }

    // Eleven targets and --seconds 110 give 10 seconds each. The list is not empty here, so the
    // division is defined. The seed runs come before the clock starts and are not part of the
    // share.
    const double share = seconds / static_cast<double>(chosen.size());
    for (const auto* target : chosen) {
        const auto path = (findings / ("kestro-fuzz-" + target->name + "-finding.bin")).string();
        // Must be set before the first input of the target runs, or a finding would be saved under
        // the name of the previous target.
        std::snprintf(gFindingPath, sizeof gFindingPath, "%s", path.c_str());
        const auto seeds = loadSeeds(corpus / target->name);
        for (const auto& s : seeds) {
            runOne(*target, s);
        }
        // Mixing in the name gives every target a sequence of its own, and one that does not
        // depend on which others run: --only with the same seed repeats the same inputs.
        Mutator mutator(seed ^ std::hash<std::string>{}(target->name), *target, seeds);
        std::uint64_t runs = seeds.size();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(share);
        // The clock is read once per 64 inputs, so a target may overrun its share by one batch.
        // With a share of 0 the loop ends at once and only the seeds have run.
        while (std::chrono::steady_clock::now() < end) {
            for (int k = 0; k < 64; ++k, ++runs) {
                runOne(*target, mutator.next());
            }
        }
        std::printf("kestro_fuzz: %-20s %zu seeds, %llu inputs in %.1f s, no finding\n", target->name.c_str(),
                    seeds.size(), static_cast<unsigned long long>(runs), share);
        // A later finding ends the process through _Exit, which need not flush the buffers; the
        // lines of the finished targets could be lost.
        std::fflush(stdout);
    }
    return 0;
}
