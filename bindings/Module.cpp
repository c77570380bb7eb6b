/*
 * Defines the Python module by registering each class and enumeration in turn, then installs the
 * instance guard and the error translator once every class exists.
 */
#include <pybind11/pybind11.h>

#include "Bindings.h"
#include "SubinterpreterGuard.h"

PYBIND11_MODULE(QUORBEL_MODULE_NAME, m)
{
    m.doc() = "Python bindings for the Quorbel engine";
    quorbel::RegisterVec2(m);
    // Key before Direction: the exported Right and Left end up as Direction's.
    quorbel::RegisterKey(m);
    quorbel::RegisterDirection(m);
    quorbel::RegisterAABB(m);
    quorbel::RegisterHit(m);
    quorbel::RegisterInputTrigger(m);
    quorbel::RegisterObject(m);
    quorbel::RegisterScene(m);
    quorbel::RegisterTextObject(m);
    quorbel::RegisterInputManager(m);
    quorbel::RegisterApplication(m);
    quorbel::RefuseUnconstructedInstances();
    quorbel::RegisterErrorTranslation();
}
