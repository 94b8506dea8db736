#pragma once
// Small guards that undo a state on every way out of a scope, errors included.
#include <functional>

namespace quendril {

// The busy hook on for the scope (the hourglass over a control).
class BusyScope {
public:
    explicit BusyScope(const std::function<void(bool)>& hook) : hook_(hook)
    {
        if (hook_)
            hook_(true);
    }
    ~BusyScope()
    {
        if (hook_)
            hook_(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::function<void(bool)> hook_;
};

// BeginUpdate now, EndUpdate when the scope ends: changes inside are told once.
template <typename Batched>
class UpdateScope {
public:
    explicit UpdateScope(Batched& batched) : batched_(batched) { batched_.BeginUpdate(); }
    ~UpdateScope() { batched_.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    Batched& batched_;
};

// The flag holds the given value for the scope and is false after it.
class FlagScope {
public:
    FlagScope(bool& flag, bool during) : flag_(flag) { flag_ = during; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace quendril
