/*
 * Stores the median run time for each pair of operation and size, for the whole program through
 * Times. NaN stands for no figure, both for an empty list of runs, which is not stored, and for a
 * pair not recorded.
 */
#include "runtimes.h"

#include <algorithm>
#include <limits>

namespace quendril {

double RunTimes::Record(const std::string& operation, int n, std::vector<double> runs)
{
    if (runs.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const std::size_t middle = runs.size() / 2;
    std::nth_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(middle), runs.end());
    double median = runs[middle];
    // After nth_element the smaller values stand left of the middle, so their maximum is the other
    // middle value: 4, 1, 3, 2 gives (3 + 2) / 2 = 2.5.
    if (runs.size() % 2 == 0)
        median = (median + *std::max_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(middle))) / 2;
    const Key key(operation, n);
    // Recording a pair again replaces its median but keeps its first place in the order.
    if (medians_.find(key) == medians_.end())
        order_.push_back(key);
    medians_[key] = median;
    return median;
}

double RunTimes::Median(const std::string& operation, int n) const
{
    auto found = medians_.find(Key(operation, n));
    return found == medians_.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
}

RunTimes& Times()
{
    static RunTimes times;
    return times;
}

} // namespace quendril
