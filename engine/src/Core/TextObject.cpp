/*
 * Setters of a text-label handle: each locks the weak scene reference, does nothing once the scene
 * is gone, and writes into the scene's label record by id, throwing std::out_of_range once that
 * scene was cleared.
 */
#include "Core/TextObject.h"

#include <utility>

#include "Core/Scene.h"

namespace quorbel {

TextObject::TextObject(std::shared_ptr<Scene> scene, std::int32_t id)
    : m_Scene(std::move(scene)), m_Id(id)
{
}

void TextObject::SetColor(const types::Vec4& color)
{
    if (auto scene = m_Scene.lock())
        scene->GetTextData(m_Id).color = color;
}

void TextObject::SetScale(float s)
{
    // Both components get one value, as TextData's scale expects.
    if (auto scene = m_Scene.lock())
        scene->GetTextData(m_Id).scale = types::Vec2{s, s};
}

void TextObject::SetText(const std::string& text)
{
    if (auto scene = m_Scene.lock())
        scene->GetTextData(m_Id).text = text;
}

} // namespace quorbel
