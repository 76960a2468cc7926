// bench/PeerRatio.h
// A console reporter that, after the run, prints how our per-tween cost compares with a peer library's.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The comparison is per tween: each side's frame less the same frame without tweens, over the
// tweens it drives, in CPU time (the wall clock of a shared machine says more about the neighbours).
struct PeerComparison {
    std::string ours, peer, baseline;  // benchmark names
    double tweens = 0;
};

class PeerRatioReporter : public benchmark::ConsoleReporter {
public:
    // Coloured on a terminal only, as the library's own console reporter is by default.
    explicit PeerRatioReporter(std::vector<PeerComparison> comparisons)
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None), _comparisons(std::move(comparisons)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                _cpuNs[run.benchmark_name()] = run.GetAdjustedCPUTime();  // in the run's unit, ns unless set
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const PeerComparison& c : _comparisons) {
            const auto ours = _cpuNs.find(c.ours), peer = _cpuNs.find(c.peer), base = _cpuNs.find(c.baseline);
            if (ours == _cpuNs.end() || peer == _cpuNs.end() || base == _cpuNs.end()) continue;
            const double oursPerTween = (ours->second - base->second) / c.tweens;
            const double peerPerTween = (peer->second - base->second) / c.tweens;
            std::printf("per tween (CPU, frame less %s): %s %.1f ns, %s %.1f ns; peer / ours = %.2f\n", c.baseline.c_str(), c.ours.c_str(),
                        oursPerTween, c.peer.c_str(), peerPerTween, peerPerTween / oursPerTween);
        }
        std::fflush(stdout);
    }

private:
    std::vector<PeerComparison> _comparisons;
    std::map<std::string, double> _cpuNs;
};
