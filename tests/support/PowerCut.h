// The power-cut simulator: what a disk may hold after the power failed at
// any point of a change, and whether the program makes the old or the new
// state of each of them.
//
// A change is recorded (FileFaults.h) as the sequence of its file steps.
// For each point k of that sequence (k steps done, 0..all) the builder
// makes the states the disk may hold if the power failed there, under this
// model:
// - What the folder held when the recording began is on the disk.
// - A file's data is on the disk once an fsync or fdatasync of that file
//   follows the write. Until then each 4 KiB page of each write that is not
//   yet synced may be lost or kept, each on its own; the pages kept are laid
//   down in the order they were written, so that a later write of a page
//   goes over an earlier one. A cut to a length (O_TRUNC, ftruncate) not yet
//   synced is kept or lost the same way. A file grows only as far as the
//   pages kept reach.
// - A creation, rename, link, unlink, mkdir or rmdir is on the disk once an
//   fsync of its folder follows it (for a rename or a link: the folder of
//   the new name; a rename is whole or not at all, as journalling file
//   systems make it). An fsync of the file itself does not make its name
//   durable. Until then each may be undone, on one condition that keeps
//   the model sound: a step that names what an earlier step not yet durable
//   named (the same path, or a folder and a path inside it) is kept only
//   when that earlier step is kept, since it found the name as the earlier
//   step left it (a rename of a temporary file needs its creation, a file
//   made in a new folder needs the folder). A step made durable makes the
//   steps it depends on durable too.
// The choices of a point are few as a rule (a change syncs often). Where
// they are at most kAllChoices (6) all their combinations are taken;
// beyond that the structured ones (nothing kept, everything kept, each
// choice alone lost, every prefix in the order of the steps) and kSampled
// combinations drawn with a seed fixed by the point.
// Identical states are made and checked once.
//
// Each state is laid out in a scratch folder and read by the program as it
// would read it after the power came back (a reader of the test's choice:
// the database's recovery and open, the settings' load, an archive's
// restore), and the text it gives is compared with the text of the state
// before the change and of the state after it. A part of the change
// reported done (MarkRecording) adds a state that every later point must
// reach at least; so does the whole change once it returned success.
#pragma once

#include "support/FileFaults.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace powercut
{
constexpr size_t kPage = 4096;
constexpr size_t kAllChoices = 6;
constexpr size_t kSampled = 24;

// One state of the disk: the files by relative path, the folders.
struct TDiskState
{
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::string choices;  // what was kept and lost, in words
};

// The states of the disk after a power cut at point k (k steps done) of the
// recording; `sampled` (when given) is set when the choices were too many
// to take all.
std::vector<TDiskState> StatesAt(const filefaults::TFileRecording& recording, size_t point,
                                 bool* sampled = nullptr);

// Lays the state out in `folder` (an existing, empty folder).
void LayOut(const TDiskState& state, const std::string& folder);

// What the program makes of a folder laid out: a text that tells states
// apart the way the program's user would (the records, not the bytes).
// `settle`, when given, runs first: the program's recovery, which finishes
// or drops what a cut left half done and removes what it left over. States
// that it settles to the same files are read once: many states of a change
// differ only in the leftovers of a step that the recovery throws away.
using Reader = std::function<std::string(const std::string& folder)>;
struct TReader
{
    std::function<void(const std::string& folder)> settle;
    Reader read;
};

// The findings over all points of one change.
struct TFindings
{
    size_t points = 0;
    size_t states = 0;       // states checked (distinct per point)
    size_t read = 0;         // distinct states read (after settling)
    size_t sampledPoints = 0;
    size_t neither = 0;      // states that were none of the accepted
    size_t lost = 0;         // states back before a part reported done
    std::vector<std::string> examples;  // the first few, in words
    // "change: N points, M states (S sampled points): X neither old nor
    // new, Y missing a change reported done" and the examples.
    std::string Summary(const std::string& change) const;
};

// Runs `change` on `folder` under recording and returns the recording.
// `done` receives what the change returns (whether it reported success).
filefaults::TFileRecording Record(const std::string& folder, const std::function<bool()>& change, bool* done);

// Checks every state of every point of the recording with `read`, laying
// each out in `scratch` (emptied for each). `done`: the whole change
// reported success. `change` names it in the examples.
TFindings Check(const std::string& change, const filefaults::TFileRecording& recording, bool done,
                const TReader& reader, const std::string& scratch);

// Records `change` on `folder` and checks it (Record, then Check).
TFindings RecordAndCheck(const std::string& name, const std::string& folder, const std::function<bool()>& change,
                         const TReader& reader, const std::string& scratch);

// Removes everything inside the folder, keeping the folder.
void EmptyFolder(const std::string& folder);

// A folder of its own under the temporary folder, to lay the states out
// in, removed with everything in it when it goes.
class TScratchFolder
{
public:
    TScratchFolder();
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
} // namespace powercut
