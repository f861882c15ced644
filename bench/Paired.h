#pragma once

// Every figure of the benchmarks is measured the same way: its two sides in
// alternating pairs (which side goes first alternates too), so that both
// sides of a pair meet the same phase of a shared machine; the figure is the
// median of the pairs' ratios, printed with its spread (the smallest and the
// largest pair ratio):
//   NAME ratio=X spread=MIN..MAX goal<=Y        (" MISS" appended when missed)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace zr::bench {

struct PairedRatio {
    double median = 0;
    double min = 0;
    double max = 0;
    double measuredMedian = 0;   // of the measured side alone
    double referenceMedian = 0;  // of the reference side alone
    int pairs = 0;
};

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto mid = v.begin() + static_cast<long>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// The figure of pairs already measured: measured[i] against reference[i].
inline PairedRatio FromPairs(const std::vector<double>& measured,
                             const std::vector<double>& reference) {
    std::vector<double> ratios;
    for (size_t i = 0; i < measured.size() && i < reference.size(); ++i) {
        ratios.push_back(measured[i] / reference[i]);
    }
    PairedRatio out;
    if (ratios.empty()) return out;
    out.median = Median(ratios);
    out.min = *std::min_element(ratios.begin(), ratios.end());
    out.max = *std::max_element(ratios.begin(), ratios.end());
    out.measuredMedian = Median(measured);
    out.referenceMedian = Median(reference);
    out.pairs = static_cast<int>(ratios.size());
    return out;
}

// `measured` and `reference` each return one measurement (seconds, bytes...).
template <class Measured, class Reference>
PairedRatio MeasurePairs(int pairs, Measured&& measured, Reference&& reference) {
    std::vector<double> m, r;
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) {
            m.push_back(measured());
            r.push_back(reference());
        } else {
            r.push_back(reference());
            m.push_back(measured());
        }
    }
    return FromPairs(m, r);
}

// Runs `fn` (which returns the seconds of its own timed part) for at least
// `block` and gives the mean seconds per call: one side of a pair.
template <class Fn>
double TimedBlock(std::chrono::milliseconds block, Fn&& fn, int atLeast = 1) {
    using Clock = std::chrono::steady_clock;
    long n = 0;
    double seconds = 0;
    const auto start = Clock::now();
    do {
        seconds += fn();
        ++n;
    } while (n < atLeast || Clock::now() - start < block);
    return seconds / static_cast<double>(n);
}

// Seconds since `t0`, for the timed part of a call.
inline double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One result line on stdout; `atMost` means the goal is ratio <= goal.
inline void PrintFigure(const char* name, const PairedRatio& f, bool atMost, double goal,
                        const char* goalText = nullptr) {
    const bool met = atMost ? f.median <= goal : f.median >= goal;
    std::string g = goalText ? goalText : "";
    if (g.empty()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", goal);
        g = buf;
    }
    std::printf("%s ratio=%.2f spread=%.2f..%.2f goal%s%s%s\n", name, f.median, f.min, f.max,
                atMost ? "<=" : ">=", g.c_str(), met ? "" : " MISS");
    std::fflush(stdout);
}

}  // namespace zr::bench
