#pragma once
// The kit's message centre: what the maker tells the running application
// about itself. It answers whether the running version is several updates
// behind the newest one; whoever learns how many updates there are (an update
// check, a message from the maker's server) tells the centre. Until then the
// application counts as current. Main thread only.
#include <memory>

class QZMessageCenter final {
public:
    // From this many newer versions on the application is "several updates behind".
    static constexpr int kSeveralUpdates = 3;

    static std::shared_ptr<QZMessageCenter> shared();
    static void resetSharedForTesting();

    [[nodiscard]] int numberOfUpdatesBehind() const { return _updatesBehind; }
    void setNumberOfUpdatesBehind(int count) { _updatesBehind = count < 0 ? 0 : count; }
    [[nodiscard]] bool isSeveralUpdatesBehind() const { return _updatesBehind >= kSeveralUpdates; }

private:
    int _updatesBehind = 0;
};
