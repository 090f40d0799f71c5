#include "datamodels/GroupTreeModel.h"

#include <map>
#include <string>

#include "common/Bitmaps.h"
#include "common/WindowUtils.h"

namespace {

// The pictures by name: the control asks for every visible cell at every
// repaint, and reading a PNG each time would make scrolling a large tree
// slow. The files do not change while the program runs.
const wxBitmap& CachedBitmap(const char* name)
{
    static std::map<std::string, wxBitmap> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, GetBitmap(name)).first;
    return it->second;
}

} // namespace

const char* GetTreeIconName(bool enabled, bool container, bool hasChildren)
{
    if (!enabled)
        return "disable";
    if (!container)
        return "list_item";
    return hasChildren ? "list_close_full" : "list_close";
}

const wxBitmapBundle& GetTreeIcon(const char* name)
{
    static std::map<std::string, wxBitmapBundle> icons;
    auto it = icons.find(name);
    if (it == icons.end())
        it = icons.emplace(name, wxBitmapBundle(CachedBitmap(name))).first;
    return it->second;
}

const wxBitmapBundle& GetColorSwatch(const wxColour& colour)
{
    // Tinting converts the picture to an image and back, for every row at
    // every repaint; a household has a few dozen colours, each tinted once.
    static std::map<wxUint32, wxBitmapBundle> swatches;
    const wxUint32 key = colour.IsOk() ? colour.GetRGBA() : 0;
    auto it = swatches.find(key);
    if (it == swatches.end()) {
        const wxBitmap& bitmap = CachedBitmap("item_color");
        it = swatches.emplace(key, bitmap.IsOk() ? wxBitmapBundle(GetTintedBitmap(bitmap, colour)) : wxBitmapBundle())
                 .first;
    }
    return it->second;
}
