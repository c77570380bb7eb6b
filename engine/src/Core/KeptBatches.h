#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Core/RenderRecords.h"

// When drawing state kept from one frame to the next may be used again.
//
// Three things are kept:
//   - a scene's batches (Scene::BuildBatches);
//   - the records each kept batch's sprites resolved to (BatchSources: mesh,
//     transform and colour pointers; sprites with equal meshes share one);
//   - the renderer's index list, built from one kept batch's records.
// They are derived from the scene's render queue, the materials and the
// meshes, and the records point into the scene's transform and colour maps.
// Transform and colour values themselves are read anew every frame.
//
// The managers count every change to what they hold: Build, Clear and Reset,
// and handing out a mutable Mesh or Material (their non-const Get). A
// mutable reference counts when it is handed out, so edit through it before
// the next frame rather than keeping it. Per-frame reads use const access,
// which counts nothing. The scene counts its queue rebuilds and clears, and
// retires every record it resolved (BatchSources::current) when it drops its
// batches, is cleared or is destroyed.
//
// The rule, in the three functions below:
//   - kept batches, while the queue, material and mesh counts they were
//     grouped under are the current ones;
//   - their records, while not retired, for the scene's own batch list (a
//     copy may have been changed), drawn with the maps they point into and
//     the meshes they were resolved from, unchanged since;
//   - the index list, for the very records it was built from, while those
//     may be used.
namespace quorbel {

struct BatchStamp {
    std::uint64_t queue = 0;
    std::uint64_t materials = 0;
    std::uint64_t meshes = 0;

    bool operator==(const BatchStamp& other) const
    {
        return queue == other.queue && materials == other.materials && meshes == other.meshes;
    }
};

BatchStamp CurrentBatchStamp(std::uint64_t queueVersion, const MaterialManager& materials,
                             const MeshManager& meshes);

bool MayReuseBatches(const std::optional<BatchStamp>& grouped, const BatchStamp& now);

bool MayUseSources(const Batch& batch, const TransformMap& transforms, const ColorMap& colors,
                   const MeshManager& meshes);

// For a batch whose sources may be used.
bool MayReuseIndices(const std::shared_ptr<const BatchSources>& builtFrom, const Batch& batch);

} // namespace quorbel
