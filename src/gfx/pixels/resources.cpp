// Lookup in the resource table that the build generates from res/manifest.txt.
#include "gfx/pixels/resources.h"

#include <algorithm>

namespace gfx {

const ResourceEntry* findResource(int id, ResourceType type)
{
    const std::span<const ResourceEntry> all = embeddedResources();
    const auto it = std::find_if(all.begin(), all.end(), [&](const ResourceEntry& e) {
        return e.id == id && e.type == type;
    });
    return it == all.end() ? nullptr : &*it;
}

}  // namespace gfx
