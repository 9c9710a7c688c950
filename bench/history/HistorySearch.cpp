// The history window's search and reload over a large history.
//
// Search: a store of 100,000 records (titles from a vocabulary of made-up
// words with some accented ones, pages on a thousand hosts) is searched as a
// person types three texts, one query per keystroke, through the store's
// query (the folded columns and their trigram index) and, in the same run,
// by linear scans of the same records in memory:
//   - "scan, folding": the case- and diacritic-insensitive containment test
//     evaluated on each record as it is met (what a filter over the fetched
//     records does), and
//   - "scan, pre-folded": the same test on folded copies made beforehand
//     (the fastest a linear scan can be; the copies are not timed).
// Each keystroke is timed five times; the best counts. Target: a keystroke
// through the store at most the folding scan's time.
//
// Reload: the window's reload (the whole list read again from the store and
// the grid rebuilt) at 1,000 and at 100,000 records, best of five. Target:
// linear or better (100 times the records, at most 100 times the time).
//
//   build/<preset>/bench/history/history_search_bench [records, default 100000]
#include "app/src/ui/history/QZHistoryWindowController.h"
#include "app/src/ui/util/progress/QZProgressManager.h"
#include "bench/engine/BenchSupport.h"
#include "interfaces/KestroCore.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Record = std::shared_ptr<QZCompletedDownload>;

constexpr int kRuns = 5;

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double best(int runs, const std::function<void()>& body) {
    double fastest = 1e9;
    for (int i = 0; i < runs; ++i) {
        double start = secondsNow();
        body();
        fastest = std::min(fastest, secondsNow() - start);
    }
    return fastest;
}

// Made-up records: titles of three to seven words, a few of them accented,
// some titles holding "Über Konzert", pages on a thousand hosts and on one
// large video site.
class RecordMaker {
public:
    RecordMaker() : _random(20270115) {
        static const char* kSyllables[] = {"ka",  "lo",  "mi",  "ne",  "ru",  "ta",  "vo",
                                           "zi",  "ber", "sta", "qua", "dre", "lin", "mor",
                                           "pex", "tri", "gu",  "sho", "fa",  "el"};
        std::uniform_int_distribution<int> syllable(0, std::size(kSyllables) - 1);
        std::uniform_int_distribution<int> length(2, 4);
        for (int i = 0; i < 3000; ++i) {
            std::string word;
            for (int s = length(_random); s > 0; --s) {
                word += kSyllables[syllable(_random)];
            }
            _words.push_back(word);
        }
        for (const char* word : {"Café", "Müller", "naïve", "Zürich", "São", "Ελλάδα", "tutorial", "live"}) {
            _words.push_back(word);
        }
        for (int i = 0; i < 1000; ++i) {
            _hosts.push_back("site" + std::to_string(i) + ".example");
        }
    }

    Record make(std::size_t index) {
        std::uniform_int_distribution<std::size_t> word(0, _words.size() - 1);
        std::uniform_int_distribution<int> count(3, 7);
        std::uniform_int_distribution<int> percent(0, 999);
        auto record = std::make_shared<QZCompletedDownload>();
        std::string title;
        for (int w = count(_random); w > 0; --w) {
            title += (title.empty() ? "" : " ") + _words[word(_random)];
        }
        if (percent(_random) < 3) {
            title += " Über Konzert";
        }
        record->title = title;
        record->date = foundation::Date(1.7e9 + static_cast<double>(index) * 60);
        const std::string id = std::to_string(_random() % 100000000);
        record->originalWebSiteURLString =
            percent(_random) < 50 ? "https://vimeo.example/" + id
                                  : "https://www." + _hosts[_random() % _hosts.size()] + "/watch?v=" + id;
        record->width = 1920;
        record->height = 1080;
        return record;
    }

private:
    std::mt19937 _random;
    std::vector<std::string> _words;
    std::vector<std::string> _hosts;
};

void fill(QZCompletedDownloadsController& store, RecordMaker& maker, std::size_t from, std::size_t to) {
    auto context = store.createBackgroundContext();
    for (std::size_t i = from; i < to; ++i) {
        context->insert(maker.make(i));
        if ((i + 1) % 5000 == 0) {
            context->save();
        }
    }
    context->save();
}

bool contains(const std::string& folded, const std::string& text) {
    return folded.find(text) != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t records = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    enginebench::PrivateHome home;
    auto store = QZCompletedDownloadsController::shared();
    RecordMaker maker;

    // The window, with a queue and progress manager of its own.
    auto engine = QZDownloadsController::make({home.path() / "queue", 3600});
    QZProgressManager::Environment env;
    env.engine = engine;
    env.isApplicationDelegatePublished = [] { return true; };
    env.setDockProgress = [](double) {};
    env.isApplicationActive = [] { return true; };
    env.playSound = [](const std::string&) {};
    env.checkDiskSpace = [](const foundation::URL&, const std::string&, double) { return 0; };
    auto manager = QZProgressManager::make(env);
    auto window = QZHistoryWindowController::make(manager);
    (void)window->window();

    const std::size_t small = std::min<std::size_t>(1000, records);
    fill(*store, maker, 0, small);
    auto readAll = [&] {
        return best(kRuns, [&] { (void)store->viewContext()->fetchAllCompletedDownloads(); });
    };
    double reloadSmall = best(kRuns, [&] { window->_reload(); });
    std::printf("reload, %zu records: %.2f ms (%zu tiles; reading the store alone %.2f ms)\n", small,
                reloadSmall * 1000, window->arrangedObjects().size(), readAll() * 1000);
    double fillStart = secondsNow();
    fill(*store, maker, small, records);
    std::printf("filled %zu records in %.1f s\n", records, secondsNow() - fillStart);
    double reloadLarge = best(kRuns, [&] { window->_reload(); });
    std::printf("reload, %zu records: %.2f ms (%zu tiles; reading the store alone %.2f ms)\n", records,
                reloadLarge * 1000, window->arrangedObjects().size(), readAll() * 1000);
    double perRecordRatio =
        (reloadLarge / static_cast<double>(records)) / (reloadSmall / static_cast<double>(small));
    std::printf("reload per record, large / small: %.2f (target <= 1: linear or better)\n\n", perRecordRatio);
    window.reset();

    // The same records in memory, newest first, and their folded copies.
    auto context = store->viewContext();
    std::vector<Record> all = context->fetchAllCompletedDownloads();
    std::vector<std::pair<std::string, std::string>> folded;
    folded.reserve(all.size());
    for (const auto& record : all) {
        folded.emplace_back(
            QZCompletedDownloadsKeys::searchFolded(record->title),
            QZCompletedDownloadsKeys::searchFolded(record->originalWebSiteURLString.value_or("")));
    }

    std::printf("%-18s %8s %12s %16s %18s\n", "keystroke", "matches", "store (ms)", "scan, folding",
                "scan, pre-folded");
    double storeAll = 0, foldingAll = 0, prefoldedAll = 0;
    double storeIndexed = 0, foldingIndexed = 0, prefoldedIndexed = 0;
    int keystrokes = 0, indexed = 0, slower = 0;
    std::vector<Record> arranged; // what the window keeps between keystrokes
    for (const std::string typed : {"uber konzert", "tutorial", "vimeo.example/4"}) {
        for (std::size_t n = 1; n <= typed.size(); ++n) {
            const std::string text = typed.substr(0, n);
            const std::string key = QZCompletedDownloadsKeys::searchFolded(text);
            std::size_t matches = 0;
            double storeTime = best(kRuns, [&] {
                arranged = context->fetchCompletedDownloads(text);
                matches = arranged.size();
            });
            std::vector<Record> found;
            double foldingTime = best(kRuns, [&] {
                found.clear();
                for (const auto& record : all) {
                    if (contains(QZCompletedDownloadsKeys::searchFolded(record->title), key) ||
                        contains(QZCompletedDownloadsKeys::searchFolded(
                                     record->originalWebSiteURLString.value_or("")),
                                 key)) {
                        found.push_back(record);
                    }
                }
            });
            double prefoldedTime = best(kRuns, [&] {
                found.clear();
                for (std::size_t i = 0; i < all.size(); ++i) {
                    if (contains(folded[i].first, key) || contains(folded[i].second, key)) {
                        found.push_back(all[i]);
                    }
                }
            });
            if (found.size() != matches) {
                std::printf("mismatch for '%s': store %zu, scan %zu\n", text.c_str(), matches, found.size());
                return 1;
            }
            std::printf("%-18s %8zu %12.2f %16.2f %18.2f\n", ("'" + text + "'").c_str(), matches,
                        storeTime * 1000, foldingTime * 1000, prefoldedTime * 1000);
            ++keystrokes;
            storeAll += storeTime;
            foldingAll += foldingTime;
            prefoldedAll += prefoldedTime;
            slower += storeTime > foldingTime;
            if (QZCompletedDownloadsKeys::usesSearchIndex(key)) {
                ++indexed;
                storeIndexed += storeTime;
                foldingIndexed += foldingTime;
                prefoldedIndexed += prefoldedTime;
            }
        }
    }
    std::printf("\nper keystroke, all %d: store %.2f ms, scan folding %.2f ms, scan pre-folded %.2f ms\n",
                keystrokes, storeAll / keystrokes * 1000, foldingAll / keystrokes * 1000,
                prefoldedAll / keystrokes * 1000);
    std::printf("per keystroke, the %d of 3+ characters (indexed): store %.2f ms, scan folding %.2f ms, "
                "scan pre-folded %.2f ms\n",
                indexed, storeIndexed / indexed * 1000, foldingIndexed / indexed * 1000,
                prefoldedIndexed / indexed * 1000);
    std::printf("keystrokes slower through the store than the folding scan: %d of %d (target 0)\n", slower,
                keystrokes);
    return 0;
}
