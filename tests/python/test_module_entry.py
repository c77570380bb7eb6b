"""The module refuses to load into an interpreter of another minor version."""

import ctypes
import glob
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

CHILD_IMPORT = """
import json, os, sys
directory, name, lazy = sys.argv[1], sys.argv[2], sys.argv[3] == "lazy"
sys.path.insert(0, directory)
if lazy:
    sys.setdlopenflags(os.RTLD_LAZY)
try:
    __import__(name)
    outcome = {"error": None}
except ImportError as error:
    outcome = {"error": str(error)}
outcome["version"] = sys.version
print(json.dumps(outcome))
"""


def find_interpreter(version: str):
    """Newest pyenv build of `version`, else pythonX.Y on PATH."""
    pyenv_root = os.environ.get("PYENV_ROOT", os.path.expanduser("~/.pyenv"))
    builds = glob.glob(os.path.join(pyenv_root, "versions", f"{version}.*", "bin", "python"))
    if builds:
        return max(builds, key=lambda path: [int(part) for part in
                                             Path(path).parts[-3].split(".") if part.isdigit()])
    return shutil.which(f"python{version}")


# 3.13 no longer exports a private C-API function that the module's pybind11
# code calls, so with the interpreter's default eager binding the dynamic
# linker refuses the file before the init function runs. Lazy binding lets
# the init function's own version check answer, as it does on platforms
# that resolve symbols on first use.
@pytest.mark.parametrize("other_version, binding", [("3.11", "eager"), ("3.13", "lazy")])
def test_other_interpreter_gets_version_mismatch(q, tmp_path, other_version, binding):
    interpreter = find_interpreter(other_version)
    if interpreter is None:
        pytest.skip(f"python{other_version} is not installed")
    # A plain .so name is one that every CPython accepts as an extension module.
    shutil.copy(q.__file__, tmp_path / f"{q.__name__}.so")

    child = subprocess.run(
        [interpreter, "-I", "-c", CHILD_IMPORT, str(tmp_path), q.__name__, binding],
        capture_output=True, text=True, timeout=60, check=True)
    outcome = json.loads(child.stdout)

    built_for = f"{sys.version_info.major}.{sys.version_info.minor}"
    assert outcome["error"] == (
        f"Python version mismatch: module was compiled for Python {built_for}, "
        f"but the interpreter version is incompatible: {outcome['version']}.")


class ModuleDefBase(ctypes.Structure):
    _fields_ = [("ob_refcnt", ctypes.c_ssize_t), ("ob_type", ctypes.c_void_p),
                ("m_init", ctypes.c_void_p), ("m_index", ctypes.c_ssize_t),
                ("m_copy", ctypes.c_void_p)]


class ModuleDef(ctypes.Structure):
    _fields_ = [("m_base", ModuleDefBase), ("m_name", ctypes.c_char_p),
                ("m_doc", ctypes.c_char_p), ("m_size", ctypes.c_ssize_t),
                ("m_methods", ctypes.c_void_p), ("m_slots", ctypes.c_void_p),
                ("m_traverse", ctypes.c_void_p), ("m_clear", ctypes.c_void_p),
                ("m_free", ctypes.c_void_p)]


class ModuleDefSlot(ctypes.Structure):
    _fields_ = [("slot", ctypes.c_int), ("value", ctypes.c_void_p)]


PY_MOD_CREATE, PY_MOD_EXEC, PY_MOD_MULTIPLE_INTERPRETERS = 1, 2, 3


def test_module_definition_and_slot_list(q):
    # Calling the init function again is what a re-import does; it hands back
    # the same static definition.
    init = getattr(ctypes.PyDLL(q.__file__), f"PyInit_{q.__name__}")
    init.restype = ctypes.c_void_p
    definition = ModuleDef.from_address(init())
    assert definition.m_name.decode() == q.__name__
    assert (definition.m_doc, definition.m_size, definition.m_methods) == (None, 0, None)
    assert (definition.m_traverse, definition.m_clear, definition.m_free) == (None, None, None)

    slots = []
    address = definition.m_slots
    while True:
        slot = ModuleDefSlot.from_address(address)
        slots.append((slot.slot, slot.value))
        if slot.slot == 0:
            break
        address += ctypes.sizeof(ModuleDefSlot)
    kinds = [kind for kind, _ in slots]
    if sys.version_info >= (3, 12):
        assert kinds == [PY_MOD_CREATE, PY_MOD_EXEC, PY_MOD_MULTIPLE_INTERPRETERS, 0]
        # Py_MOD_MULTIPLE_INTERPRETERS_NOT_SUPPORTED is the null pointer.
        assert slots[2][1] is None
    else:
        assert kinds == [PY_MOD_CREATE, PY_MOD_EXEC, 0]
    assert all(value for kind, value in slots if kind in (PY_MOD_CREATE, PY_MOD_EXEC))
    assert slots[-1] == (0, None)


CHILD_SUBINTERPRETER = """
import importlib, sys
name, order, kind = sys.argv[1:4]
if order == "main first":
    importlib.import_module(name)
code = f'''
try:
    import {name}
    print("sub:", "imported", {name}.Vec2(3, 4).x, flush=True)
except ImportError as error:
    print("sub:", error, flush=True)
'''
if kind == "legacy":
    # Shares the main interpreter's GIL and does not check extension modules.
    import _testcapi
    _testcapi.run_in_subinterp(code)
else:
    import _xxsubinterpreters as interpreters
    sub = interpreters.create()
    interpreters.run_string(sub, code)
    interpreters.destroy(sub)
q = importlib.import_module(name)
print("main:", q.Vec2(1, 2).y, flush=True)
"""


# Before 3.12 pybind11 would wait forever for the GIL in a sub-interpreter,
# hence the timeout. 3.12 refuses the module by its declared slot, which only
# sub-interpreters that check extension modules read; the 3.10 build refuses
# every sub-interpreter itself.
@pytest.mark.parametrize("kind", ["checking", "legacy"])
@pytest.mark.parametrize("order", ["sub first", "main first"])
def test_subinterpreter_import(q, order, kind):
    environment = dict(os.environ, PYTHONPATH=os.pathsep.join(
        [os.path.dirname(q.__file__), os.environ.get("PYTHONPATH", "")]))
    child = subprocess.run([sys.executable, "-c", CHILD_SUBINTERPRETER, q.__name__, order, kind],
                           capture_output=True, text=True, timeout=60, env=environment)
    assert child.returncode == 0, child.stderr
    if kind == "legacy" and sys.version_info >= (3, 12):
        sub = "sub: imported 3.0"
    else:
        sub = f"sub: module {q.__name__} does not support loading in subinterpreters"
    assert child.stdout.splitlines() == [sub, "main: 2.0"]
