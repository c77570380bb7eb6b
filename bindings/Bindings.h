#pragma once

#include <pybind11/pybind11.h>

// One registration function per Python class or enumeration. The module body
// calls them in a fixed order: a signature names a type by its Python class
// only when that class is registered before the function is defined.
namespace quorbel {

void RegisterVec2(pybind11::module_& m);
void RegisterKey(pybind11::module_& m);
void RegisterDirection(pybind11::module_& m);
void RegisterAABB(pybind11::module_& m);
void RegisterHit(pybind11::module_& m);
void RegisterInputTrigger(pybind11::module_& m);
void RegisterObject(pybind11::module_& m);
void RegisterScene(pybind11::module_& m);
void RegisterTextObject(pybind11::module_& m);
void RegisterInputManager(pybind11::module_& m);
void RegisterApplication(pybind11::module_& m);

// Run after every class is registered: a call on an instance whose
// constructor never ran raises TypeError instead of reaching the engine.
void RefuseUnconstructedInstances();

// Lets engine messages that carry non-UTF-8 bytes reach Python as the
// exception they were thrown as, with the undecodable bytes escaped.
void RegisterErrorTranslation();

} // namespace quorbel
