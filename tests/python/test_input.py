"""InputManager's static methods and the same queries on Application. No key
event is ever sent here, so every key and action reads as inactive."""

import itertools

import pytest

_names = itertools.count()


def fresh_name():
    return f"action-{next(_names)}"


def does_not_exist(name):
    return f"Input action: {name} does not exist."


@pytest.fixture(params=["InputManager", "Application"])
def owner(q, request):
    return getattr(q, request.param)


KEY_QUERIES = ["is_key_down", "was_key_pressed", "was_key_released"]
CREATE_METHOD = {"InputManager": "create_action", "Application": "create_input_action"}


@pytest.mark.parametrize("query", KEY_QUERIES)
def test_key_queries_report_nothing_without_events(q, owner, query):
    assert all(getattr(owner, query)(key) is False for key in q.Key.__members__.values())
    assert getattr(owner, query)(key=q.Key.Right) is False


@pytest.mark.parametrize("query", KEY_QUERIES)
@pytest.mark.parametrize("key", [65, "A", None, 1.0, "Direction.Right", "InputTrigger.Press"])
def test_key_queries_take_only_keys(q, owner, query, key):
    if isinstance(key, str) and "." in key:
        enum, member = key.split(".")
        key = getattr(getattr(q, enum), member)
    with pytest.raises(TypeError, match="incompatible function arguments"):
        getattr(owner, query)(key)


def test_module_level_right_is_not_a_key(q):
    with pytest.raises(TypeError):
        q.InputManager.is_key_down(q.Right)
    assert q.InputManager.is_key_down(q.Key.Right) is False


def key_lists(q):
    keys = {q.Key.A: 1, q.Key.Space: 2}
    return [
        [q.Key.A, q.Key.Space],
        (q.Key.A,),
        {q.Key.A, q.Key.B},
        frozenset([q.Key.Up]),
        (key for key in (q.Key.Left, q.Key.Left)),
        keys.keys(),
        map(lambda key: key, [q.Key.Down]),
        [],
    ]


@pytest.mark.parametrize("index", range(8), ids=["list", "tuple", "set", "frozenset",
                                                  "generator", "dict-keys", "map", "empty"])
def test_create_accepts_key_collections(q, index):
    keys = key_lists(q)[index]
    name = fresh_name()
    q.InputManager.create_action(name, keys, q.InputTrigger.Press)
    assert q.InputManager.is_action_active(name) is False


def refused_key_lists(q):
    return ["AB", b"AB", {q.Key.A: 1}, q.Key.A, [q.Key.A, 65], [q.Key.A, None],
            [q.Direction.Top], None, 5, range(2)]


@pytest.mark.parametrize("index", range(10), ids=["str", "bytes", "dict", "single-key",
                                                   "with-int", "with-none", "direction",
                                                   "none", "int", "range"])
def test_create_refuses_key_collections_and_stores_nothing(q, owner, index):
    keys = refused_key_lists(q)[index]
    create = getattr(owner, CREATE_METHOD[owner.__name__])
    name = fresh_name()
    with pytest.raises(TypeError, match="incompatible function arguments"):
        create(name, keys, q.InputTrigger.Hold)
    with pytest.raises(RuntimeError, match="does not exist"):
        q.InputManager.is_action_active(name)


@pytest.mark.parametrize("trigger", [0, None, "Press", "Direction.Top"])
def test_create_takes_only_triggers(q, trigger):
    if trigger == "Direction.Top":
        trigger = q.Direction.Top
    with pytest.raises(TypeError):
        q.InputManager.create_action(fresh_name(), [q.Key.A], trigger)


@pytest.mark.parametrize("owner_name, method, keyword, accepted", [
    ("InputManager", "create_action", "keys", True),
    ("InputManager", "create_action", "key", False),
    ("Application", "create_input_action", "key", True),
    ("Application", "create_input_action", "keys", False),
])
def test_key_list_keyword(q, owner_name, method, keyword, accepted):
    create = getattr(getattr(q, owner_name), method)
    kwargs = {"name": fresh_name(), keyword: [q.Key.A], "trigger": q.InputTrigger.Release}
    if accepted:
        create(**kwargs)
        assert q.InputManager.is_action_active(action=kwargs["name"]) is False
    else:
        with pytest.raises(TypeError):
            create(**kwargs)


@pytest.mark.parametrize("creator, reader", [
    ("InputManager.create_action", "Application.is_action_active"),
    ("Application.create_input_action", "InputManager.is_action_active"),
])
def test_actions_are_shared_between_classes(q, creator, reader):
    def resolve(path):
        owner, member = path.split(".")
        return getattr(getattr(q, owner), member)

    name = fresh_name()
    with pytest.raises(RuntimeError):
        resolve(reader)(name)
    resolve(creator)(name, [q.Key.Space], q.InputTrigger.Press)
    assert resolve(reader)(name) is False


@pytest.mark.parametrize("query", ["InputManager", "Application"])
def test_unknown_action_message(q, query):
    owner = getattr(q, query)
    # The whole name, each NUL written as \0.
    for name, shown in [("never-made",) * 2, ("",) * 2, ("with space",) * 2,
                        ("a\0b", "a\\0b"), ("\0\0", "\\0\\0")]:
        with pytest.raises(RuntimeError) as raised:
            owner.is_action_active(name)
        assert str(raised.value) == does_not_exist(shown)


def test_action_names_as_bytes(q):
    name = "spr\u00fcng-" + fresh_name()
    encoded = name.encode()
    q.InputManager.create_action(encoded, [q.Key.W], q.InputTrigger.Hold)
    for spelled in (name, encoded, bytearray(encoded)):
        assert q.InputManager.is_action_active(spelled) is False
        assert q.Application.is_action_active(spelled) is False


@pytest.mark.parametrize("name", [None, 5, "\ud800", ["a"]])
def test_action_name_refused(q, name):
    with pytest.raises(TypeError):
        q.InputManager.is_action_active(name)
    with pytest.raises(TypeError):
        q.InputManager.create_action(name, [q.Key.A], q.InputTrigger.Press)


def test_recreating_an_action_keeps_one_entry(q):
    name = fresh_name()
    q.InputManager.create_action(name, [q.Key.A], q.InputTrigger.Press)
    q.Application.create_input_action(name, [], q.InputTrigger.Hold)
    assert q.InputManager.is_action_active(name) is False


STATIC_DOCS = [
    ("is_key_down", "key: {m}.Key", "bool", "Return current input state"),
    ("was_key_pressed", "key: {m}.Key", "bool", "Return current input state"),
    ("was_key_released", "key: {m}.Key", "bool", "Return current input state"),
    ("is_action_active", "action: str", "bool", "Return current input state"),
]


@pytest.mark.parametrize("method, params, result, doc", STATIC_DOCS + [
    ("create_action", "name: str, keys: collections.abc.Sequence[{m}.Key], "
     "trigger: {m}.InputTrigger", "None",
     "Creates a new input action for the current application")])
def test_input_manager_docstrings(q, method, params, result, doc):
    expected = f"{method}({params.format(m=q.__name__)}) -> {result}\n\n{doc}\n"
    assert getattr(q.InputManager, method).__doc__ == expected


@pytest.mark.parametrize("method", KEY_QUERIES + ["create_action", "is_action_active"])
def test_input_manager_methods_are_static(q, method):
    assert isinstance(vars(q.InputManager)[method], staticmethod)
