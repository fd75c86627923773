"""Every public name of the module and its submodules says what it is.

The binding library puts the signature line(s) at the top of a function's
``__doc__``; a docstring has to say something beyond that (and beyond a class
text signature such as "Pacejka(lateral, longitudinal)").
"""
import re
import types

import pytest

import quorvindel

# A line that is only a call signature: "name(args)", "name(args) -> T",
# "(self) -> float" (a property getter without a text of its own).
_SIGNATURE_LINE = re.compile(r"^\s*[\w.]*\(.*\)\s*(->.*)?$")


def _says_something(text, name):
    """True when `text` holds words beyond signature lines and the name itself."""
    if not text:
        return False
    body = "\n".join(line for line in text.splitlines() if not _SIGNATURE_LINE.match(line)).strip()
    if body.rstrip(".") == name:
        return False
    return re.search(r"[^\W\d_]{3,}", body) is not None


def _function_texts(f):
    """The docstring of each overload, without the signature lines."""
    return [doc for _, doc, _ in f.__nb_signature__]


def _public(names):
    return [n for n in names if not n.startswith("_")]


def _walk_class(path, cls, out):
    out.append(("class", path, [cls.__doc__], cls.__name__))
    for name, value in vars(cls).items():
        if name.startswith("_"):
            continue
        sub = f"{path}.{name}"
        if isinstance(value, property):
            out.append(("property", sub, _function_texts(value.fget), name))
        elif isinstance(value, type):  # variant classes of TireModelKind
            _walk_class(sub, value, out)
        elif isinstance(value, cls):  # enumeration variants are values, not names with a text
            continue
        elif hasattr(value, "__nb_signature__"):  # methods and static methods
            out.append(("method", sub, _function_texts(value), name))
        else:
            raise AssertionError(f"{sub}: unexpected public attribute of type {type(value).__name__}")


def _walk_module(path, module, out):
    # The submodules are plain module objects without a text of their own;
    # the top-level module carries the package's docstring.
    if module is quorvindel:
        out.append(("module", path, [module.__doc__], module.__name__))
    else:
        out.append(("submodule", path, [], module.__name__))
    for name in _public(sorted(set(module.__all__) | set(dir(module)))):
        value = getattr(module, name)
        sub = f"{path}.{name}"
        if isinstance(value, types.ModuleType):
            _walk_module(sub, value, out)
        elif isinstance(value, type):
            _walk_class(sub, value, out)
        elif hasattr(value, "__nb_signature__"):
            out.append(("function", sub, _function_texts(value), name))


def _public_names():
    out = []
    _walk_module("quorvindel", quorvindel, out)
    return out


PUBLIC_NAMES = _public_names()


def test_the_walk_reaches_every_kind_of_name():
    seen = {path: kind for kind, path, _, _ in PUBLIC_NAMES}
    expected = {
        "quorvindel": "module",
        "quorvindel.world": "submodule",
        "quorvindel.PhysicsWorld": "class",
        "quorvindel.PhysicsWorld.step": "method",
        "quorvindel.SimConfig.earth_gravity": "method",  # static
        "quorvindel.SimConfig.gravity": "property",
        "quorvindel.ContactResult.depth": "property",
        "quorvindel.lerp": "function",
        "quorvindel.world.quat_mul": "function",
        "quorvindel.viz.ColormapKind": "class",  # an enumeration
        "quorvindel.vehicle.TireModelKind.Pacejka": "class",  # a variant class
        "quorvindel.vehicle.TireModelKind.Pacejka.lateral": "property",
    }
    assert {path: seen.get(path) for path in expected} == expected
    assert sum(1 for kind, *_ in PUBLIC_NAMES if kind == "submodule") == 13


def test_every_public_name_has_a_docstring():
    empty = [
        f"{kind} {path}"
        for kind, path, texts, name in PUBLIC_NAMES
        if not all(_says_something(text, name) for text in texts)
    ]
    assert empty == []


@pytest.mark.parametrize(
    "text, name, ok",
    [
        (None, "step", False),
        ("", "step", False),
        ("(self) -> float", "depth", False),
        ("Pacejka(lateral, longitudinal)", "Pacejka", False),
        ("step", "step", False),
        ("step(self, dt)\n", "step", False),
        ("Advance the world by dt seconds.", "step", True),
        ("Pacejka(lateral, longitudinal)\n\nMagic Formula tire.", "Pacejka", True),
        ("x coordinate (m).", "x", True),
    ],
    ids=["none", "empty", "getter-signature", "class-signature", "name", "text-signature", "words",
         "signature-then-words", "short"],
)
def test_a_signature_alone_is_not_a_docstring(text, name, ok):
    assert _says_something(text, name) is ok
