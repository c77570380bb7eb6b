/*
 * Registers the Key, Direction and InputTrigger enumerations from fixed tables that pair Python
 * names with engine values. One template walks a table, adds each entry to a pybind11 enum in
 * table order and then exports the values, so every member can also be read as a plain module
 * attribute. Exported names share the module namespace, so a later enumeration overwrites any name
 * that an earlier one exported.
 */
#include <cstddef>

#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "Core/CollisionTypes.h"
#include "Core/InputTypes.h"

namespace py = pybind11;

namespace quorbel {

namespace {

// One row of a table: the Python attribute name and the engine value it stands for.
template <typename Enum>
struct EnumMember {
    const char* name;
    Enum value;
};

using inputs::Key;

const EnumMember<Key> kKeyMembers[] = {
    {"Space", Key::Space},
    {"Num0", Key::Num0}, {"Num1", Key::Num1}, {"Num2", Key::Num2}, {"Num3", Key::Num3},
    {"Num4", Key::Num4}, {"Num5", Key::Num5}, {"Num6", Key::Num6}, {"Num7", Key::Num7},
    {"Num8", Key::Num8}, {"Num9", Key::Num9},
    {"A", Key::A}, {"B", Key::B}, {"C", Key::C}, {"D", Key::D}, {"E", Key::E}, {"F", Key::F},
    {"G", Key::G}, {"H", Key::H}, {"I", Key::I}, {"J", Key::J}, {"K", Key::K}, {"L", Key::L},
    {"M", Key::M}, {"N", Key::N}, {"O", Key::O}, {"P", Key::P}, {"Q", Key::Q}, {"R", Key::R},
    {"S", Key::S}, {"T", Key::T}, {"U", Key::U}, {"V", Key::V}, {"W", Key::W}, {"X", Key::X},
    {"Y", Key::Y}, {"Z", Key::Z},
    {"Right", Key::Right}, {"Left", Key::Left}, {"Down", Key::Down}, {"Up", Key::Up},
    {"LeftShift", Key::LeftShift}, {"RightShift", Key::RightShift},
};

const EnumMember<collision::Direction> kDirectionMembers[] = {
    {"Top", collision::Top},
    {"Bottom", collision::Bottom},
    {"Right", collision::Right},
    {"Left", collision::Left},
};

const EnumMember<InputTrigger> kInputTriggerMembers[] = {
    {"Press", Press},
    {"Hold", Hold},
    {"Release", Release},
};

// The array reference lets N be deduced, so a table can grow without a separate count to keep in
// step.
template <typename Enum, std::size_t N>
void RegisterEnum(py::module_& m, const char* name, const EnumMember<Enum> (&members)[N])
{
    py::enum_<Enum> bound(m, name);
    for (const EnumMember<Enum>& member : members)
        bound.value(member.name, member.value);
    bound.export_values();
}

} // namespace

void RegisterKey(py::module_& m)
{
    RegisterEnum(m, "Key", kKeyMembers);
}

void RegisterDirection(py::module_& m)
{
    RegisterEnum(m, "Direction", kDirectionMembers);
}

void RegisterInputTrigger(py::module_& m)
{
    RegisterEnum(m, "InputTrigger", kInputTriggerMembers);
}

} // namespace quorbel
