#pragma once

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "Core/InputTypes.h"

// The static input methods of InputManager and Application: both classes bind
// the same three shapes over the same process-wide input state.
namespace quorbel {

using KeyQueryFunction = bool (*)(const inputs::Key&);
using CreateActionFunction = void (*)(const std::string&, const std::vector<inputs::Key>&,
                                      const InputTrigger&);
using ActionQueryFunction = bool (*)(const std::string&);

inline const char* const kInputStateDoc = "Return current input state";

struct CreateActionArgNames {
    const char* name;
    const char* keys;
    const char* trigger;
};

template <typename Class>
void DefStaticKeyQuery(Class& cls, const char* methodName, KeyQueryFunction query)
{
    cls.def_static(methodName, query, pybind11::arg("key"), kInputStateDoc);
}

// The static function `methodName` of `cls`, ready to be installed as a staticmethod.
pybind11::cpp_function MakeCreateActionFunction(const pybind11::object& cls,
                                                const char* methodName,
                                                CreateActionFunction create,
                                                const CreateActionArgNames& argNames);

template <typename Class>
void DefStaticIsActionActive(Class& cls, ActionQueryFunction query)
{
    cls.def_static("is_action_active", query, pybind11::arg("action"), kInputStateDoc);
}

template <typename Class>
void DefStaticCreateAction(Class& cls, const char* methodName, CreateActionFunction create,
                           const CreateActionArgNames& argNames)
{
    cls.attr(methodName) =
        pybind11::staticmethod(MakeCreateActionFunction(cls, methodName, create, argNames));
}

// The engine functions behind one class's five static input methods.
struct StaticInputFunctions {
    KeyQueryFunction isKeyDown;
    KeyQueryFunction wasKeyPressed;
    KeyQueryFunction wasKeyReleased;
    CreateActionFunction createAction;
    ActionQueryFunction isActionActive;
};

// Both classes define the five methods in the same order; only the name of
// the creation method and its argument names differ.
template <typename Class>
void DefStaticInputMethods(Class& cls, const StaticInputFunctions& functions,
                           const char* createMethodName, const CreateActionArgNames& argNames)
{
    DefStaticKeyQuery(cls, "is_key_down", functions.isKeyDown);
    DefStaticKeyQuery(cls, "was_key_pressed", functions.wasKeyPressed);
    DefStaticKeyQuery(cls, "was_key_released", functions.wasKeyReleased);
    DefStaticCreateAction(cls, createMethodName, functions.createAction, argNames);
    DefStaticIsActionActive(cls, functions.isActionActive);
}

} // namespace quorbel
