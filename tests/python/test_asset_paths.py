"""Names the engine cannot take as they are: a path cut short by an embedded
NUL, bytes that are not UTF-8, and paths that name something other than a
regular file. Each call must behave as for a missing file (or a missing
action) of its kind: the same exception, with a readable message, and nothing
opened or read."""

import os
from pathlib import Path

import pytest

pytestmark = pytest.mark.display

ROOT = Path(__file__).resolve().parents[2]
FONT = ROOT / "res" / "fonts" / "Inter_Medium.ttf"

SHADER_MISSING = b"[OpenGL Shader Processing] Could not open shader file: "
FACE_MISSING = b"[Freetype Face] Could not initialize the freetype face"


def shader_file(tmp_path):
    path = tmp_path / "good.shader"
    path.write_bytes(b"#shader vertex\n#version 330 core\nvoid main() {}\n"
                     b"#shader fragment\n#version 330 core\nvoid main() {}\n")
    return str(path)


def image_file(tmp_path):
    path = tmp_path / "good.pgm"
    path.write_bytes(b"P5\n2 1\n255\n\x00\xff")
    return str(path)


def font_file(tmp_path):
    assert FONT.is_file(), "the build places the default font here"
    return str(FONT)


def make_name(kind, good_file, tmp_path):
    """The name of the given kind. The NUL case names a readable file of the
    asset's type before the NUL: cut there, it would open."""
    if kind == "nul":
        return good_file + "\0.missing"
    if kind == "undecodable":
        return os.path.dirname(good_file).encode() + b"/\xff" + os.path.basename(good_file).encode()
    if kind == "directory":
        return str(tmp_path)
    if kind == "device":
        if not os.path.exists("/dev/zero"):
            pytest.skip("no /dev/zero here")
        return "/dev/zero"
    if kind == "fifo":
        if not hasattr(os, "mkfifo"):
            pytest.skip("no FIFOs here")
        fifo = tmp_path / "fifo"
        os.mkfifo(fifo)
        return str(fifo)
    raise AssertionError(kind)


def message_for(prefix, name, suffix=b""):
    """What Python sees: the whole name, each NUL written as the two
    characters \\0, with undecodable bytes escaped."""
    raw = name if isinstance(name, bytes) else name.encode()
    return (prefix + raw.replace(b"\0", b"\\0") + suffix).decode("utf-8", "backslashreplace")


def spawn_with_shader(q, request, name):
    request.getfixturevalue("scene").spawn_object(1, 1, name, 0, 0, False, 0)


def use_texture(q, request, name):
    sprite = request.getfixturevalue("scene").spawn_object(1, 1, "@embed/Shaders/Texture", 0, 0, True, 0)
    sprite.use_texture(name, 1)


def init_with_font(q, request, name):
    application = q.Application("asset paths", name)
    try:
        application.init(64, 64)
    finally:
        application.quit()


def is_action_active(q, request, name):
    q.InputManager.is_action_active(name)


FILE_KINDS = ["nul", "undecodable", "directory", "device", "fifo"]

# call, readable file of its type, kinds of name, expected (exception, message of the name), or
# None when the call succeeds silently as for a missing file.
CALLS = [
    ("spawn_object", spawn_with_shader, shader_file, FILE_KINDS,
     (RuntimeError, lambda name: message_for(SHADER_MISSING, name))),
    ("use_texture", use_texture, image_file, FILE_KINDS, None),
    ("Application_font", init_with_font, font_file, FILE_KINDS,
     (RuntimeError, lambda name: FACE_MISSING.decode())),
    ("is_action_active", is_action_active, shader_file, ["nul", "undecodable"],
     (RuntimeError, lambda name: message_for(b"Input action: ", name, b" does not exist."))),
]

CASES = [pytest.param(call, good, kind, expected, id=f"{call_id}-{kind}")
         for call_id, call, good, kinds, expected in CALLS for kind in kinds]


@pytest.mark.parametrize("call, good_file, kind, expected", CASES)
def test_name_fails_like_a_missing_one(q, request, tmp_path, capfd, call, good_file, kind, expected):
    name = make_name(kind, good_file(tmp_path), tmp_path)
    if expected is None:
        capfd.readouterr()
        call(q, request, name)
        assert capfd.readouterr().err == ""
        return
    error_type, message = expected
    with pytest.raises(Exception) as raised:
        call(q, request, name)
    assert raised.type is error_type
    assert str(raised.value) == message(name)


def test_valid_utf8_names_keep_their_message(q):
    name = "ación-\u00e9\U0001f600"
    with pytest.raises(RuntimeError) as raised:
        q.InputManager.is_action_active(name)
    assert str(raised.value) == f"Input action: {name} does not exist."
