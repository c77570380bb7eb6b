"""Application: constructors, static members, docstrings, lifecycle calls."""

import gc
import shutil
import subprocess
import uuid
from pathlib import Path

import pytest

import screen

FONT = "@embed/Font/Default"
DEFAULT_FONT_FILE = Path(__file__).resolve().parents[2] / "res" / "fonts" / "Inter_Medium.ttf"


def unique_title():
    return f"quorbel-{uuid.uuid4().hex[:12]}"


def test_input_is_none(q):
    assert q.Application.input is None
    assert q.Application("t").input is None
    with pytest.raises(AttributeError):
        q.Application("t").input = 1
    assert isinstance(vars(q.Application)["input"], property)


@pytest.mark.parametrize("args, kwargs", [
    (("t",), {}), ((), {"name": "t"}), (("t", FONT), {}), ((), {"name": "t", "font": FONT}),
    (("t",), {"font": FONT}), ((b"t",), {}), (("\u00e9t\u00e9",), {}),
])
def test_constructor_accepts(q, args, kwargs):
    q.Application(*args, **kwargs)


@pytest.mark.parametrize("args, kwargs", [
    ((), {}), ((), {"font": FONT}), ((None,), {}), ((1,), {}), (("t", None), {}),
    (("t", FONT, "x"), {}), ((), {"title": "t"}), (("t",), {"fonts": FONT}),
])
def test_constructor_refuses(q, args, kwargs):
    with pytest.raises(TypeError, match="incompatible constructor arguments"):
        q.Application(*args, **kwargs)


def test_constructor_overloads_in_order(q):
    doc = q.Application.__init__.__doc__
    assert f"1. __init__(self: {q.__name__}.Application, name: str, font: str) -> None" in doc
    assert f"2. __init__(self: {q.__name__}.Application, name: str) -> None" in doc


def init_outcome(application):
    try:
        return application.init(64, 48)
    except RuntimeError as error:
        return type(error)
    finally:
        application.quit()


@pytest.mark.display
def test_one_string_uses_the_default_font_path(q, tmp_path, monkeypatch):
    if not DEFAULT_FONT_FILE.exists():
        pytest.skip("the build has not placed the default font under res/fonts")
    monkeypatch.chdir(tmp_path)
    # The default path is relative: it names a font only where res/fonts exists.
    assert init_outcome(q.Application("t")) is RuntimeError
    (tmp_path / "res" / "fonts").mkdir(parents=True)
    shutil.copy(DEFAULT_FONT_FILE, tmp_path / "res" / "fonts" / "Inter_Medium.ttf")
    assert init_outcome(q.Application(name="t")) == 0
    assert init_outcome(q.Application("t", "res/fonts/missing.ttf")) is RuntimeError
    assert init_outcome(q.Application(name="t", font=FONT)) == 0


METHOD_DOCS = [
    ("init", "win_width: {int}, win_height: {int}", "int",
     "Initialize GLFW, OpenGL and ImGui for this application"),
    ("should_close", "", "bool", "Return True if the window should close and update timing"),
    ("quit", "", "None", "Exit and kills the application"),
    ("get_now", "", "float", "Get the current time (glfwGetTime)"),
    ("get_delta_time", "", "float", "Get the interval between last and current frame"),
    ("make_new_scene", "", "{m}.Scene", "Sets the current renderer used by the application"),
    ("render", "", "None", "Render all objects using the internal renderer"),
    ("set_clear_color", "r: {float}, g: {float}, b: {float}, a: {float}", "None",
     "Set clear color (currently no-op in C++ implementation)"),
]


@pytest.mark.parametrize("method, params, result, doc", METHOD_DOCS, ids=[d[0] for d in METHOD_DOCS])
def test_method_docstrings(q, method, params, result, doc):
    names = {"m": q.__name__, "int": "typing.SupportsInt | typing.SupportsIndex",
             "float": "typing.SupportsFloat | typing.SupportsIndex"}
    self_param = f"self: {q.__name__}.Application"
    params = params.format(**names)
    signature = f"{method}({self_param}{', ' + params if params else ''}) -> {result.format(**names)}"
    assert getattr(q.Application, method).__doc__ == f"{signature}\n\n{doc}\n"


@pytest.mark.parametrize("method, params, doc", [
    ("is_key_down", "key: {m}.Key", "Return current input state"),
    ("was_key_pressed", "key: {m}.Key", "Return current input state"),
    ("was_key_released", "key: {m}.Key", "Return current input state"),
    ("create_input_action", "name: str, key: collections.abc.Sequence[{m}.Key], "
     "trigger: {m}.InputTrigger", "Creates a new input action for the current application"),
    ("is_action_active", "action: str", "Return current input state"),
])
def test_static_methods(q, method, params, doc):
    assert isinstance(vars(q.Application)[method], staticmethod)
    first_line, _, rest = getattr(q.Application, method).__doc__.partition("\n")
    assert first_line.startswith(f"{method}({params.format(m=q.__name__)}) -> ")
    assert rest == f"\n{doc}\n"


def test_static_methods_work_on_an_instance(q):
    application = q.Application("t")
    assert application.is_key_down(q.Key.A) is False
    assert application.was_key_released(key=q.Key.Space) is False


def test_timing_is_zero_before_any_frame(q):
    application = q.Application("t")
    assert (application.get_now(), application.get_delta_time()) == (0.0, 0.0)


@pytest.mark.parametrize("call", [
    lambda a: a.should_close(),
    lambda a: a.make_new_scene(),
    lambda a: a.render(),
], ids=["should_close", "make_new_scene", "render"])
def test_window_calls_before_init_raise(q, call):
    with pytest.raises(RuntimeError):
        call(q.Application("t", FONT))


def test_quit_before_init_and_twice_does_nothing(q):
    application = q.Application("t", FONT)
    application.quit()
    application.quit()


@pytest.mark.parametrize("args", [(320.0, 240), (320, "240"), (None, 240), (320,), (True, None)])
def test_init_refuses_non_ints(q, args):
    with pytest.raises(TypeError):
        q.Application("t", FONT).init(*args)


@pytest.mark.parametrize("args", [(1, 0, 0), ("1", 0, 0, 1), (1, 0, 0, None)])
def test_set_clear_color_refuses(q, args):
    with pytest.raises(TypeError):
        q.Application("t", FONT).set_clear_color(*args)


@pytest.mark.display
def test_init_with_keywords_and_timing(q):
    application = q.Application("t", FONT)
    try:
        assert application.init(win_height=48, win_width=64) == 0
        assert application.should_close() is False
        assert (application.get_now(), application.get_delta_time()) == (0.0, 0.0)
        application.make_new_scene()
        application.render()
        # The first frame's delta is the whole clock value.
        assert application.get_delta_time() == application.get_now() > 0.0
        application.render()
        assert application.get_now() > application.get_delta_time() > 0.0
    finally:
        application.quit()
        application.quit()


@pytest.mark.display
def test_render_needs_a_scene(app):
    with pytest.raises(RuntimeError):
        app.render()


@pytest.mark.display
def test_zero_size_window_fails_with_minus_one(q, capfd):
    assert q.Application("t", FONT).init(0, 0) == -1
    assert "GLFW Error (" in capfd.readouterr().err


@pytest.mark.display
def test_new_scene_empties_the_previous_one(q, app):
    first = app.make_new_scene()
    sprite = first.spawn_object(5, 5, "@embed/Shaders/Basic", 1, 2, False, 0)
    second = app.make_new_scene()
    assert isinstance(second, q.Scene) and second is not first
    with pytest.raises(IndexError):
        sprite.pos
    # The old Scene object stays usable; it only records text.
    assert isinstance(first.spawn_text_object(0, 0, "still here", 1), q.TextObject)
    app.render()


@pytest.mark.display
def test_clear_color_accepts_ints(q):
    title = unique_title()
    application = q.Application(title, FONT)
    try:
        assert application.init(64, 48) == 0
        application.make_new_scene()
        application.set_clear_color(1, 0, 0, 1)
        application.render()
        frame = screen.grab(screen.find_window(title))
        assert frame.pixel(frame.width // 2, frame.height // 2) == (255, 0, 0)
        application.set_clear_color(r=0, g=0, b=1, a=1)
        application.render()
        frame = screen.grab(screen.find_window(title))
        assert frame.pixel(frame.width // 2, frame.height // 2) == (0, 0, 255)
    finally:
        application.quit()


def window_exists(title):
    found = subprocess.run(["xdotool", "search", "--name", title], capture_output=True, text=True)
    return found.returncode == 0 and found.stdout.strip() != ""


@pytest.mark.display
def test_dropping_an_initialised_application_closes_its_window(q):
    title = unique_title()
    application = q.Application(title, FONT)
    assert application.init(64, 48) == 0
    scene = application.make_new_scene()
    application.render()
    screen.find_window(title)
    del application
    gc.collect()
    assert not window_exists(title)
    # The engine allows one window at a time: a new one opens only if the old one is gone.
    replacement = q.Application("t", FONT)
    assert replacement.init(64, 48) == 0
    replacement.quit()
    del scene
