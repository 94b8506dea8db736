#pragma once
// How far a long pass has come, told now and then so that the window can
// show it and repaint; passes over small inputs never call it.
#include <cstddef>
#include <functional>

namespace quendril {

using ProgressHook = std::function<void(std::size_t done, std::size_t total)>;

// A pass tells its hook once every kProgressStep items.
inline constexpr std::size_t kProgressStep = std::size_t{1} << 14;

inline void TellProgress(const ProgressHook& hook, std::size_t done, std::size_t total)
{
    if (hook && done % kProgressStep == 0 && done > 0)
        hook(done, total);
}

} // namespace quendril
