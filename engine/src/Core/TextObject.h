#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Types.h"

namespace quorbel {

class Scene;

// A text-label handle: a weak reference to its scene and the text id.
class TextObject {
public:
    TextObject(std::shared_ptr<Scene> scene, std::int32_t id);

    void SetColor(const types::Vec4& color);
    void SetScale(float s);
    void SetText(const std::string& text);

    std::int32_t GetId() const { return m_Id; }

private:
    std::weak_ptr<Scene> m_Scene;
    std::int32_t m_Id;
};

} // namespace quorbel
