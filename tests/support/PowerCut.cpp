/*
 * Works out what a power cut could leave of a recorded change and checks what a reader makes of
 * it. For each point of the recording, MakePlan splits the steps so far into durable ones and open
 * choices, Combinations picks which choices survive, and Build replays the steps into a disk state
 * in memory. Check lays these states out in a scratch folder, has them read, and compares the
 * texts with those of the checkpoints: before the change, at each mark and after it. A `keep`
 * vector goes with one plan only, since it has one entry for each of that plan's choices, in their
 * order.
 */
#include "support/PowerCut.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;
using filefaults::TFileRecording;
using filefaults::TFileStep;

namespace powercut
{
namespace
{
// Tells the steps that change folder entries, made durable by a sync of the folder, from those
// that change a file's bytes, made durable by a sync of the file.
bool IsNameStep(TFileStep::TKind kind)
{
    return kind == TFileStep::CREATE || kind == TFileStep::RENAME || kind == TFileStep::LINK ||
           kind == TFileStep::UNLINK || kind == TFileStep::MAKE_FOLDER || kind == TFileStep::REMOVE_FOLDER;
}

// "a/b/c" gives "a/b"; a name without a slash gives the empty path, which stands for the recorded
// folder itself.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folder whose fsync makes the step durable: that of the name it makes
// or removes (the new name of a rename or a link).
std::string SyncedBy(const TFileStep& step)
{
    // For a rename of a/x to b/y this is b: a sync of a alone does not make the rename durable.
    return FolderOf(step.other.empty() ? step.path : step.other);
}

// True for the same path or when one lies inside the other, in either direction. An empty path is
// a step's unused `other` and is related to nothing.
bool Related(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    const auto within = [](const std::string& inner, const std::string& outer) {
        // The slash keeps mere prefixes apart: "a/b" lies within "a", but "ab" does not.
        return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == '/';
    };
    return a == b || within(a, b) || within(b, a);
}

// True when the later name step found a name as the earlier one left it.
bool Touches(const TFileStep& earlier, const TFileStep& later)
{
    for (const std::string* a : {&earlier.path, &earlier.other})
        for (const std::string* b : {&later.path, &later.other})
            if (Related(*a, *b))
                return true;
    return false;
}

// One choice of a point: a page of a write, a cut to a length or a name
// step, none of them durable yet.
struct TChoice
{
    size_t step = 0;
    // Offsets into the step's data, not into the file, with `to` exclusive; both stay 0 for a cut
    // or a name step.
    size_t from = 0, to = 0;    // the bytes of the write's data that lie in one page
    // Indexes into the plan's choices, each smaller than this choice's own index; Settle relies on
    // that order.
    std::vector<size_t> needs;  // earlier choices it is kept only with
};

// What is durable at a point and what may go either way.
struct TPlan
{
    size_t point = 0;
    std::vector<bool> durable;  // by step
    std::vector<TChoice> choices;
};

// Moves the name (a file, or a folder with everything in it) to another.
void MoveName(std::map<std::string, int>& names, std::set<std::string>& allFolders, const std::string& from,
              const std::string& to)
{
    const auto inside = [](const std::string& path, const std::string& folder) {
        return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
    };
    if (names.count(from)) {
        // A file already called `to` loses that name here, as in a rename over it; its bytes stay
        // in the contents under its number.
        names[to] = names[from];
        names.erase(from);
        return;
    }
    // A name that is neither file nor folder moves nothing.
    if (!allFolders.count(from))
        return;
    // The new names are gathered apart and put in after the loop, so that the walk does not meet
    // them again.
    std::map<std::string, int> moved;
    for (auto it = names.begin(); it != names.end();)
        if (inside(it->first, from)) {
            moved[to + it->first.substr(from.size())] = it->second;
            it = names.erase(it);
        } else {
            ++it;
        }
    names.insert(moved.begin(), moved.end());
    std::set<std::string> folders;
    // Moving d to e turns d into e, as the rest after `from` is empty, and d/sub into e/sub.
    for (const std::string& folder : allFolders)
        folders.insert(folder == from || inside(folder, from) ? to + folder.substr(from.size()) : folder);
    allFolders.swap(folders);
}

// Carries out a name step on the names and folders.
void ApplyName(const TFileStep& step, std::map<std::string, int>& names, std::set<std::string>& folders)
{
    switch (step.kind) {
    case TFileStep::CREATE:
        names[step.path] = step.file;
        break;
    case TFileStep::RENAME:
        MoveName(names, folders, step.path, step.other);
        break;
    case TFileStep::LINK:
        // Both names get the same file number, so that later writes show under both. The test
        // keeps operator[] from inventing a file 0 for a missing name.
        if (names.count(step.path))
            names[step.other] = names[step.path];
        break;
    case TFileStep::UNLINK:
        // Only the name goes: the bytes hang on the file's number, and another link to it still
        // finds them.
        names.erase(step.path);
        break;
    case TFileStep::MAKE_FOLDER:
        folders.insert(step.path);
        break;
    case TFileStep::REMOVE_FOLDER:
        folders.erase(step.path);
        break;
    default:
        break;
    }
}

// Decides for the first `point` steps which are surely on the disk and which may go either way.
// The order matters: syncs first, then the name steps these bring along, then the files that can
// be reached, and only then the choices, which need all of that.
TPlan MakePlan(const TFileRecording& recording, size_t point)
{
    const std::vector<TFileStep>& steps = recording.steps;
    TPlan plan;
    plan.point = point;
    plan.durable.assign(point, false);
    for (size_t i = 0; i < point; ++i) {
        const TFileStep& step = steps[i];
        if (step.kind == TFileStep::WRITE || step.kind == TFileStep::TRUNCATE) {
            // A later sync of the same file, before the point, settles the write or cut. Files are
            // compared by number, so a sync after a rename counts too.
            for (size_t j = i + 1; j < point && !plan.durable[i]; ++j)
                plan.durable[i] = steps[j].kind == TFileStep::SYNC && steps[j].file == step.file;
        } else if (IsNameStep(step.kind)) {
            // The synced folder must be exactly the one that holds the name: a sync of the parent
            // does not cover a subfolder's entries.
            for (size_t j = i + 1; j < point && !plan.durable[i]; ++j)
                plan.durable[i] = steps[j].kind == TFileStep::SYNC_FOLDER && steps[j].path == SyncedBy(step);
        } else {
            plan.durable[i] = true;  // syncs and marks change nothing themselves
        }
    }
    // A durable name step brings the earlier ones it depends on along; from
    // the last down, so that those bring theirs.
    for (size_t j = point; j-- > 0;) {
        if (!IsNameStep(steps[j].kind) || !plan.durable[j])
            continue;
        // Example: create a/x, rename it to b/y, sync b. The rename is durable by its folder, and
        // so the create is too, although a was never synced.
        for (size_t i = 0; i < j; ++i)
            if (IsNameStep(steps[i].kind) && !plan.durable[i] && Touches(steps[i], steps[j]))
                plan.durable[i] = true;
    }
    // The files some name can lead to, whichever name steps are kept: those
    // of the names with only the durable steps and with every step (a name
    // step that is kept needs the earlier ones it depends on, so that no mix
    // reaches a file that neither does). The pages of any other file (a
    // temporary file renamed away, a file replaced whole) cannot be seen
    // and make no choice.
    std::set<int> reachable;
    // The first round applies the durable name steps only, the second all of them; the file
    // numbers of both are joined.
    for (bool all : {false, true}) {
        std::map<std::string, int> names = recording.files;
        std::set<std::string> folders(recording.folders.begin(), recording.folders.end());
        for (size_t i = 0; i < point; ++i)
            if (IsNameStep(steps[i].kind) && (all || plan.durable[i]))
                ApplyName(steps[i], names, folders);
        for (const auto& entry : names)
            reachable.insert(entry.second);
    }
    std::vector<size_t> nameChoices;  // choice indexes of the name steps
    for (size_t i = 0; i < point; ++i) {
        const TFileStep& step = steps[i];
        if (plan.durable[i])
            continue;
        // Gets no choice although it is not durable; Build knows such a step by the missing choice
        // and leaves it out.
        if ((step.kind == TFileStep::WRITE || step.kind == TFileStep::TRUNCATE) && !reachable.count(step.file))
            continue;
        if (step.kind == TFileStep::WRITE) {
            for (size_t at = 0; at < step.data.size();) {
                // The end of the current page, counted from the start of the data. If a page had
                // 4096 bytes, 5000 bytes written at offset 4000 would split into 0..96, 96..4192
                // and 4192..5000.
                const size_t pageEnd = (size_t(step.offset + at) / kPage + 1) * kPage - size_t(step.offset);
                TChoice choice;
                choice.step = i;
                choice.from = at;
                choice.to = std::min(step.data.size(), pageEnd);
                plan.choices.push_back(choice);
                at = choice.to;
            }
        } else if (step.kind == TFileStep::TRUNCATE) {
            // A cut is kept or lost as a whole and, like a page, depends on no other choice.
            TChoice choice;
            choice.step = i;
            plan.choices.push_back(choice);
        } else {
            TChoice choice;
            choice.step = i;
            // Only earlier steps that are choices themselves can be missing; durable ones need no
            // entry.
            for (size_t earlier : nameChoices)
                if (Touches(steps[plan.choices[earlier].step], step))
                    choice.needs.push_back(earlier);
            // Noted before the choice is added, while the size is still the index it will get.
            nameChoices.push_back(plan.choices.size());
            plan.choices.push_back(choice);
        }
    }
    return plan;
}

// Drops every name step whose earlier steps are not all kept.
void Settle(const TPlan& plan, std::vector<bool>& keep)
{
    // One pass upwards is enough: needs point to smaller indexes, whose entries are already final,
    // so a dropped step takes along whole chains that build on it.
    for (size_t c = 0; c < keep.size(); ++c)
        for (size_t need : plan.choices[c].needs)
            if (!keep[need])
                keep[c] = false;
}

// Steps are counted from 1 here. The page and the bytes are places in the file, with the end
// exclusive: under 4096-byte pages, the data 96..4192 of a write at offset 4000 reads "page 1,
// bytes 4096..8192".
std::string ChoiceWords(const TFileRecording& recording, const TChoice& choice)
{
    const TFileStep& step = recording.steps[choice.step];
    std::ostringstream words;
    words << "step " << choice.step + 1;
    if (step.kind == TFileStep::WRITE)
        words << " (write " << step.path << " page " << (step.offset + choice.from) / kPage << ", bytes "
              << step.offset + choice.from << ".." << step.offset + choice.to << ")";
    else
        words << " (" << filefaults::Describe(step) << ")";
    return words.str();
}

std::string KeepWords(const TFileRecording& recording, const TPlan& plan, const std::vector<bool>& keep)
{
    std::string kept, lost;
    for (size_t c = 0; c < keep.size(); ++c)
        (keep[c] ? kept : lost) += (keep[c] ? kept : lost).empty() ? ChoiceWords(recording, plan.choices[c])
                                                                   : ", " + ChoiceWords(recording, plan.choices[c]);
    // An empty vector means that the plan left no choice open at this point.
    if (keep.empty())
        return "everything synced, nothing to lose";
    return "lost: " + (lost.empty() ? std::string("nothing") : lost) +
           "; kept: " + (kept.empty() ? std::string("nothing") : kept);
}

// Replays the steps in their recorded order, names and bytes apart from each other, and joins them
// at the end through the file numbers. `keep` should be settled, or a name step could be applied
// without the ones it builds on.
TDiskState Build(const TFileRecording& recording, const TPlan& plan, const std::vector<bool>& keep)
{
    // The pages of one write are neighbours among the choices, so the first index is enough to
    // find the others; -1 marks a step without a choice.
    std::vector<int> choiceOf(plan.point, -1);  // the first choice of each step
    for (size_t c = 0; c < plan.choices.size(); ++c)
        if (choiceOf[plan.choices[c].step] < 0)
            choiceOf[plan.choices[c].step] = int(c);
    TDiskState state;
    state.folders.insert(recording.folders.begin(), recording.folders.end());
    std::map<std::string, int> names = recording.files;
    std::map<int, std::string> contents = recording.contents;
    for (size_t i = 0; i < plan.point; ++i) {
        const TFileStep& step = recording.steps[i];
        // A step without a choice that is not durable is a page nobody can
        // see: left out.
        const bool kept = plan.durable[i] || (choiceOf[i] >= 0 && keep[size_t(choiceOf[i])]);
        // Makes the empty file under its number even when its name is lost, since a later name may
        // be the one that survives.
        if (step.kind == TFileStep::CREATE)
            contents[step.file];
        if (IsNameStep(step.kind)) {
            if (kept)
                ApplyName(step, names, state.folders);
        } else if (step.kind == TFileStep::WRITE && (plan.durable[i] || choiceOf[i] >= 0)) {
            std::string& bytes = contents[step.file];
            // A durable write goes in as one piece; otherwise each round takes one page, and `c`
            // moves along with the write's choices.
            for (size_t at = 0, c = plan.durable[i] ? 0 : size_t(choiceOf[i]); at < step.data.size();) {
                const size_t to = plan.durable[i] ? step.data.size() : plan.choices[c].to;
                if (plan.durable[i] || keep[c]) {
                    // A kept page behind a lost one still makes the file long enough; the gap
                    // reads as zeros, or as the old bytes where the file already reached that far.
                    if (bytes.size() < step.offset + to)
                        bytes.resize(step.offset + to, '\0');
                    bytes.replace(step.offset + at, to - at, step.data, at, to - at);
                }
                at = to;
                ++c;
            }
        } else if (step.kind == TFileStep::TRUNCATE && kept) {
            // Cuts the file or lengthens it with zeros; being replayed in order, it does not touch
            // what later writes add.
            contents[step.file].resize(step.offset, '\0');
        }
    }
    // Only files with a name get into the state: bytes whose create or rename was lost vanish, and
    // two links show the same bytes.
    for (const auto& [path, file] : names)
        state.files[path] = contents[file];
    state.choices = KeepWords(recording, plan, keep);
    return state;
}

// The combinations of the point's choices (see PowerCut.h), settled.
std::vector<std::vector<bool>> Combinations(const TPlan& plan, bool* sampled)
{
    const size_t n = plan.choices.size();
    std::set<std::vector<bool>> found;
    const auto add = [&](std::vector<bool> keep) {
        // Settled before it is stored, so that combinations which differ only in impossible name
        // steps fall together in the set.
        Settle(plan, keep);
        found.insert(std::move(keep));
    };
    if (sampled)
        *sampled = n > kAllChoices;
    if (n <= kAllChoices) {
        // Bit c of the mask stands for choice c: two choices give four combinations, and none
        // gives a single empty one, so there is still one state to check.
        for (size_t mask = 0; mask < (size_t(1) << n); ++mask) {
            std::vector<bool> keep(n);
            for (size_t c = 0; c < n; ++c)
                keep[c] = (mask >> c) & 1;
            add(keep);
        }
    } else {
        // The two ends: everything open is lost, or everything is kept.
        add(std::vector<bool>(n, false));
        add(std::vector<bool>(n, true));
        for (size_t c = 0; c < n; ++c) {
            // One choice lost at a time, as when the disk wrote out of order; settling also drops
            // the name steps that need it.
            std::vector<bool> lost(n, true);
            lost[c] = false;
            add(lost);
        }
        // The first m choices kept, as when the disk wrote in order and stopped. Lengths 0 and n
        // are already in.
        for (size_t m = 1; m < n; ++m) {
            std::vector<bool> prefix(n, false);
            std::fill(prefix.begin(), prefix.begin() + long(m), true);
            add(prefix);
        }
        // The seed depends on the point alone, so that a failure found by sampling comes back in
        // the next run.
        std::mt19937 random(unsigned(plan.point) * 7919u + 17u);
        for (size_t s = 0; s < kSampled; ++s) {
            std::vector<bool> keep(n);
            for (size_t c = 0; c < n; ++c)
                keep[c] = random() & 1;
            add(keep);
        }
    }
    return std::vector<std::vector<bool>>(found.begin(), found.end());
}

// Takes in names and bytes but not the words in `choices`, so that different losses with the same
// result count as one state. The byte count before the bytes keeps neighbouring entries from
// running together.
size_t Fingerprint(const TDiskState& state)
{
    std::string all;
    for (const std::string& folder : state.folders)
        all += "D" + folder + '\0';
    for (const auto& [path, bytes] : state.files)
        all += "F" + path + '\0' + std::to_string(bytes.size()) + '\0' + bytes;
    return std::hash<std::string>()(all);
}

// The state that a folder on the disk holds.
TDiskState Found(const std::string& folder)
{
    TDiskState state;
    // With error codes the walk does not throw on a file system error; a folder that cannot be
    // opened gives an empty state.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // Cuts off the folder and one slash, so `folder` must come without a slash at its end.
        const std::string path = it->path().string().substr(folder.size() + 1);
        if (it->is_directory(ignored)) {
            state.folders.insert(path);
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            state.files[path] = bytes.str();
        }
    }
    return state;
}

// The first line in which `found` differs from `expected`, in words.
std::string FirstDifference(const std::string& found, const std::string& expected)
{
    std::istringstream a(found), b(expected);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = bool(std::getline(a, lineA)), moreB = bool(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "the same";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(line) + ": \"" + (moreA ? lineA : "(ends)") + "\" where it had \"" +
                   (moreB ? lineB : "(ends)") + "\"";
    }
}
} // namespace

// `point` is the number of steps done before the power went, from 0 up to the number of steps; a
// larger one would read past the recording.
std::vector<TDiskState> StatesAt(const TFileRecording& recording, size_t point, bool* sampled)
{
    const TPlan plan = MakePlan(recording, point);
    std::vector<TDiskState> states;
    std::set<size_t> seen;
    for (const std::vector<bool>& keep : Combinations(plan, sampled)) {
        TDiskState state = Build(recording, plan, keep);
        // Of several combinations with the same result, the first stays and lends its words to the
        // messages.
        if (seen.insert(Fingerprint(state)).second)
            states.push_back(std::move(state));
    }
    return states;
}

// Removes what the folder holds but keeps the folder itself, for the next state to be laid out in.
void EmptyFolder(const std::string& folder)
{
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        fs::remove_all(entry.path(), ignored);
}

TScratchFolder::TScratchFolder()
{
    std::string pattern = (fs::temp_directory_path() / "varnicott-powercut-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so it needs the string's own buffer, and the
    // path is taken only afterwards. Without a folder there is nothing to go on with.
    if (!::mkdtemp(&pattern[0]))
        std::abort();
    m_path = pattern;
}

TScratchFolder::~TScratchFolder()
{
    // A destructor must not throw, so a failed removal is passed over.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

// Only adds and overwrites, so the folder has to be emptied first, as Check does; otherwise files
// of the previous state would mix in.
void LayOut(const TDiskState& state, const std::string& folder)
{
    // Made on their own because a folder without files would not appear otherwise.
    for (const std::string& sub : state.folders)
        fs::create_directories(fs::path(folder) / sub);
    for (const auto& [path, bytes] : state.files) {
        fs::create_directories((fs::path(folder) / path).parent_path());
        std::ofstream out(fs::path(folder) / path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
}

std::string TFindings::Summary(const std::string& change) const
{
    std::ostringstream text;
    text << change << ": " << points << " points, " << states << " states (" << read << " read, " << sampledPoints
         << " points sampled): " << neither << " neither old nor new, " << lost << " missing a change reported done";
    for (const std::string& example : examples)
        text << "\n  " << example;
    return text.str();
}

// A change that returns false still hands over its steps, so that what a failed change leaves can
// be checked too. `done` may be null.
TFileRecording Record(const std::string& folder, const std::function<bool()>& change, bool* done)
{
    filefaults::StartRecording(folder);
    const bool result = change();
    if (done)
        *done = result;
    return filefaults::StopRecording();
}

// Counts each state whose text fits no checkpoint as `neither`, and each that fits only one from
// before the last reported part as `lost`. `scratch` is emptied again and again, so it must hold
// nothing worth keeping.
TFindings Check(const std::string& change, const TFileRecording& recording, bool done, const TReader& reader,
                const std::string& scratch)
{
    TFindings findings;
    // By the state laid out, and by the state it settled to.
    std::unordered_map<size_t, std::string> texts, settled;
    // Gives the reader's text for a state and remembers it, since the same state comes up at many
    // points and laying it out and reading it takes time.
    const auto textOf = [&](const TDiskState& state) {
        const size_t key = Fingerprint(state);
        const auto known = texts.find(key);
        if (known != texts.end())
            return known->second;
        EmptyFolder(scratch);
        LayOut(state, scratch);
        size_t settledKey = 0;
        if (reader.settle) {
            reader.settle(scratch);
            // Read back from the disk, because settling may have changed the files. States that
            // settle to the same contents share one text and are read once.
            settledKey = Fingerprint(Found(scratch));
            const auto seen = settled.find(settledKey);
            if (seen != settled.end())
                return texts[key] = seen->second;
        }
        ++findings.read;
        texts[key] = reader.read(scratch);
        if (reader.settle)
            settled[settledKey] = texts[key];
        return texts[key];
    };
    // The states the change must keep to: before it, at each part reported
    // done, after it.
    struct TCheckpoint
    {
        size_t point;
        std::string text;
        bool done;
        std::string name;
    };
    const size_t end = recording.steps.size();
    // The state with every open choice kept, that is, what the change itself had made of the
    // folder by that point.
    const auto everything = [&](size_t point) {
        const TPlan plan = MakePlan(recording, point);
        return textOf(Build(recording, plan, std::vector<bool>(plan.choices.size(), true)));
    };
    // Marked as done, so that the search below has a checkpoint to start from at every point.
    std::vector<TCheckpoint> checkpoints = {{0, everything(0), true, "the state before the change"}};
    for (size_t i = 0; i < end; ++i)
        if (recording.steps[i].kind == TFileStep::MARK)
            checkpoints.push_back({i + 1, everything(i + 1), true, recording.steps[i].path});
    // Carries what the change reported: after a failure the new state is accepted, but the older
    // one stays accepted as well.
    checkpoints.push_back({end, everything(end), done, "the state after the change"});

    // Includes both ends, before the first step and after the last, so 8 steps make 9 points.
    for (size_t point = 0; point <= end; ++point) {
        ++findings.points;
        size_t from = 0;  // the last checkpoint reported done by this point
        // The checkpoints are in order of their points, so the last match wins. With a mark at 3
        // and a successful end at 8, points 0 to 2 give 0, points 3 to 7 give 1, and point 8 gives
        // 2.
        for (size_t c = 0; c < checkpoints.size(); ++c)
            if (checkpoints[c].done && checkpoints[c].point <= point)
                from = c;
        bool sampled = false;
        const std::vector<TDiskState> states = StatesAt(recording, point, &sampled);
        findings.sampledPoints += sampled;
        for (const TDiskState& state : states) {
            ++findings.states;
            const std::string text = textOf(state);
            bool accepted = false, earlier = false;
            for (size_t c = 0; c < checkpoints.size(); ++c)
                if (text == checkpoints[c].text)
                    (c >= from ? accepted : earlier) = true;
            if (accepted)
                continue;
            (earlier ? findings.lost : findings.neither)++;
            // Four examples keep the message readable; the counting goes on without them.
            if (findings.examples.size() < 4) {
                std::ostringstream example;
                example << change << ": power cut at point " << point << " of " << end;
                if (point > 0)
                    example << " (after step " << point << ": " << filefaults::Describe(recording.steps[point - 1])
                            << ")";
                example << "; " << state.choices << "; found "
                        << (earlier ? "a state before " + checkpoints[from].name
                                    : "neither: against the old state " +
                                          FirstDifference(text, checkpoints.front().text) +
                                          "; against the new state " + FirstDifference(text, checkpoints.back().text));
                findings.examples.push_back(example.str());
            }
        }
    }
    return findings;
}

TFindings RecordAndCheck(const std::string& name, const std::string& folder, const std::function<bool()>& change,
                         const TReader& reader, const std::string& scratch)
{
    // Stays false unless the change reports success, and decides in Check whether the old state is
    // still allowed at the last point.
    bool done = false;
    const TFileRecording recording = Record(folder, change, &done);
    return Check(name, recording, done, reader, scratch);
}
} // namespace powercut
