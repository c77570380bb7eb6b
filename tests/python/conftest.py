"""Shared fixtures: the module under test and a marker for tests that need a
display.

QUORBEL_MODULE names the module to import (quorbel_py312 or quorbel_py310);
by default the one built for the running interpreter."""

import ctypes
import importlib
import os
import shutil
import socket
import sys

import pytest

import screen

MODULE_FOR_INTERPRETER = {(3, 12): "quorbel_py312", (3, 10): "quorbel_py310"}


def module_name() -> str:
    name = os.environ.get("QUORBEL_MODULE") or MODULE_FOR_INTERPRETER.get(sys.version_info[:2])
    if not name:
        pytest.exit(f"no quorbel module for Python {sys.version_info[0]}.{sys.version_info[1]}; "
                    "set QUORBEL_MODULE", returncode=2)
    return name


def display_available() -> bool:
    """True if DISPLAY names an X server that accepts connections."""
    display = os.environ.get("DISPLAY", "")
    host, _, number = display.rpartition(":")
    number = number.split(".")[0]
    if not number.isdigit():
        return False
    if host not in ("", "unix"):
        return True  # a remote display: let GLFW find out
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as sock:
        try:
            sock.connect(f"/tmp/.X11-unix/X{number}")
        except OSError:
            return False
    return True


def keep_gl_library_loaded():
    """GLFW unloads libGL on every terminate; after about two hundred
    init/terminate cycles in one process Mesa's GLX then finds no framebuffer
    configs. The suite opens far more windows than that, so hold one reference
    for the whole session (a limit of the test process, not of the engine)."""
    try:
        return ctypes.CDLL("libGL.so.1")
    except OSError:
        return None


_GL_LIBRARY = keep_gl_library_loaded()


def pytest_configure(config):
    config.addinivalue_line("markers", "display: the test opens a window and needs an X display")


def pytest_collection_modifyitems(config, items):
    if display_available():
        return
    # The test script sets QUORBEL_REQUIRE_DISPLAY so that a missing display
    # fails the run instead of quietly skipping every window test.
    reason = f"no reachable X display (DISPLAY={os.environ.get('DISPLAY', '')!r})"
    if os.environ.get("QUORBEL_REQUIRE_DISPLAY") == "1":
        pytest.exit(reason, returncode=1)
    skip = pytest.mark.skip(reason=reason)
    for item in items:
        if "display" in item.keywords:
            item.add_marker(skip)


@pytest.fixture(scope="session")
def q():
    """The quorbel extension module built for this interpreter."""
    return importlib.import_module(module_name())


@pytest.fixture(scope="session")
def private_display():
    """The display name of an X server that only this test process uses.

    Without a window manager GLFW focuses every window it opens, so a window
    that any other client opens on a shared display (a second test run, a
    C++ test, a desktop) takes the keyboard focus from a test that is sending
    key events: its keys go to that window, and GLFW releases the keys it
    holds. Tests that send keys open their windows here instead."""
    if shutil.which("Xvfb") is None:
        if os.environ.get("QUORBEL_REQUIRE_DISPLAY") == "1":
            pytest.fail("Xvfb is needed for the key event tests")
        pytest.skip("Xvfb is needed for the key event tests")
    display, server = screen.start_x_server()
    yield display
    server.terminate()
    server.wait()


@pytest.fixture
def app(q):
    """An Application with its window open, quit afterwards. The built-in font
    keeps it independent of the working directory."""
    application = q.Application("quorbel test", "@embed/Font/Default")
    assert application.init(320, 240) == 0
    yield application
    application.quit()


@pytest.fixture
def scene(app):
    return app.make_new_scene()
