/*
 * Implements the reuse checks for drawing state kept between frames: a stamp of three change
 * counts gates kept batches, while pointer and version comparisons gate their resolved records and
 * the index list.
 */
#include "Core/KeptBatches.h"

namespace quorbel {

BatchStamp CurrentBatchStamp(std::uint64_t queueVersion, const MaterialManager& materials,
                             const MeshManager& meshes)
{
    return BatchStamp{queueVersion, materials.GetVersion(), meshes.GetVersion()};
}

bool MayReuseBatches(const std::optional<BatchStamp>& grouped, const BatchStamp& now)
{
    // An empty optional never equals a value, so batches never grouped are never reused.
    return grouped == now;
}

bool MayUseSources(const Batch& batch, const TransformMap& transforms, const ColorMap& colors,
                   const MeshManager& meshes)
{
    const BatchSources* sources = batch.sources.get();
    // Matching entries against this batch's own data pointer rejects a copied batch; the size and
    // mesh-version checks reject changed entries or meshes.
    return sources != nullptr && sources->current && sources->entries == batch.entries.data() &&
           sources->sprites.size() == batch.entries.size() && sources->transforms == &transforms &&
           sources->colors == &colors && sources->meshes == &meshes &&
           sources->meshVersion == meshes.GetVersion();
}

bool MayReuseIndices(const std::shared_ptr<const BatchSources>& builtFrom, const Batch& batch)
{
    // Identity of the shared records, not equal contents; a null builtFrom never matches.
    return builtFrom != nullptr && builtFrom == batch.sources;
}

} // namespace quorbel
