// Benchmark of the configuration file: the options' load at start and
// their save at exit with a file of the largest size that is read (256
// KiB) and with one of a quarter of that, once as one section of many short
// entries and once as many small sections. Both must take time in
// proportion to the file's length: a file of that size that a user or a
// damaged disk made must not slow the start or the exit.
//
//   bench_config [--bytes N] [--runs R]
//
// N bytes of file (the reading limit by default); the figures are the
// median of R runs (5).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/ffile.h>
#include <wx/init.h>

#include "common/ConfigText.h"
#include "common/Options.h"
#include "common/Paths.h"
#include "BenchDatabase.h"

namespace {

// Goal for a load or a save of a file at the limit, in milliseconds; a save
// also waits for the disk (the file and its folder synced, twice).
constexpr double kLimitMs = 200;
// Goal for the time of a file four times as long, against the shorter one.
constexpr double kRatioLimit = 6;

// Lines "Key<n>=<value>" under a new section every `perSection` lines
// (0: one section), until the text holds `bytes` bytes.
std::string MakeFile(size_t bytes, int perSection)
{
    std::string text = "[Application]\nWidth=900\n[Bulk]\n";
    for (int i = 0; text.size() < bytes; ++i) {
        if (perSection > 0 && i % perSection == 0)
            text += "[Section" + std::to_string(i) + "]\n";
        text += "Key" + std::to_string(i) + "=" + std::to_string(i * 7919) + "\n";
    }
    text.resize(bytes);
    return text;
}

// The medians of the load at start and of the save at exit, in milliseconds.
struct LoadAndSave
{
    double load;
    double save;
};

LoadAndSave Measure(const std::string& what, const std::string& file, int runs)
{
    const wxString path = GetConfigFile();
    const auto write = [&] {
        wxFFile out(path, "wb");
        out.Write(file.data(), file.size());
    };
    write();
    const RunTimes load = TimeRuns(runs, [] {
        COptions::LoadApplication();
        COptions::LoadInterface();
    });
    ReportRuns((what + ": load at start").c_str(), load, kLimitMs, "ms");
    RunTimes save;
    for (int i = 0; i < runs; ++i) {
        write();  // each save starts from the same file
        save.ms.push_back(TimeRuns(1, [] {
                              COptions::SaveInterface();
                              COptions::SaveApplication();
                          }).ms.front());
    }
    ReportRuns((what + ": save at exit").c_str(), save, kLimitMs, "ms");
    return {load.Median(), save.Median()};
}

// Each kind of file at the full size and at a quarter of it: the time must
// grow about fourfold with it, not sixteenfold as a walk over the entries
// for each line would make it.
void MeasureKind(const char* what, int perSection, size_t bytes, int runs)
{
    const LoadAndSave full = Measure(std::string(what) + ", " + std::to_string(bytes) + " bytes",
                                     MakeFile(bytes, perSection), runs);
    const LoadAndSave quarter = Measure(std::string(what) + ", " + std::to_string(bytes / 4) + " bytes",
                                        MakeFile(bytes / 4, perSection), runs);
    for (const auto& [name, ratio] : {std::pair<const char*, double>{"load", full.load / quarter.load},
                                      std::pair<const char*, double>{"save", full.save / quarter.save}})
        std::printf("%-52s %9.2f x  (limit %.0f x) %s\n", (std::string(what) + ": " + name + ", 4 times the size").c_str(),
                    ratio, kRatioLimit, ratio <= kRatioLimit ? "ok" : "OVER");
}

} // namespace

int main(int argc, char** argv)
{
    size_t bytes = kMaxConfigFileBytes;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--bytes") == 0)
            bytes = size_t(std::max(64, std::atoi(argv[i + 1])));
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    wxInitializer init;
    BenchFolder folder;
    MeasureKind("one section", 0, bytes, runs);
    MeasureKind("a section every ten entries", 10, bytes, runs);
    return 0;
}
