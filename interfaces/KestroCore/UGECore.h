#pragma once
// The engine's guided-extraction state, as far as it is built: the browsing
// history of the guided-extraction browser (pages visited, newest first),
// kept in a file of the user's alone and searched by the address field.
// Main thread.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class UGECore final {
public:
    struct HistoryItem {
        std::string pageTitle;
        std::string urlString;
        bool operator==(const HistoryItem&) const = default;
    };

    // The browsing history, read from its file on first use.
    class HistoryController {
    public:
        explicit HistoryController(std::filesystem::path file);

        [[nodiscard]] const std::vector<HistoryItem>& items();
        // A visit moves the page to the front (one entry per address).
        void add(HistoryItem item);
        // Entries whose title or address contains `text` (any letter case),
        // newest first, at most `maxCount`.
        [[nodiscard]] std::vector<HistoryItem> search(const std::string& text, std::size_t maxCount);
        // Writes the file (atomically, readable by the user alone).
        void save();
        // Forgets every entry, in the file too.
        void clearAll();
        [[nodiscard]] const std::filesystem::path& file() const { return _file; }

    private:
        void load();
        std::filesystem::path _file;
        std::vector<HistoryItem> _items;
        bool _loaded = false;
    };

    [[nodiscard]] static std::shared_ptr<UGECore> shared();
    static void resetSharedForTesting();

    [[nodiscard]] HistoryController& historyController() { return _history; }

    // Use shared().
    UGECore();

private:
    HistoryController _history;
};
