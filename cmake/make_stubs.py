"""Writes the type stubs of the built extension as a stub-only package.

    python make_stubs.py <directory of the built module> <output directory> [<directory holding nanobind>]

The output directory becomes `quorvindel-stubs`: `__init__.pyi` for the top
level, one `<submodule>.pyi` per submodule, `_typing.pyi` and an empty
`py.typed`. The stubs come from nanobind's stub generator run over the
imported module.

Parameters that read NumPy arrays as well as sequences show in signatures as
the names of type aliases (`Floats`, `FloatRows`, `Ints`, `IntRows`,
`ByteData`; the binding layer's casters give these names). `_typing.pyi`
defines them, and each stub that uses one imports it from there. It is a
stub-only module: `quorvindel._typing` does not exist at run time.

The submodules are plain attributes named by their short name ("lbm") and are
not entered in sys.modules, and their classes and methods report that short
name as their `__module__`. The generator writes a type reference as
`<__module__>.<qualname>`, binds a submodule in the parent's stub only when
its name is dotted under the parent's, and takes a function whose
`__module__` differs from the module being written for an alias. So, inside
this process only, names are set before each stub is written: for the top
level every submodule and class carries its dotted name ("quorvindel.lbm");
for a submodule's own stub that submodule and its classes carry the short
name its methods report, the others the dotted one. The installed module
keeps its short names.

A few names cannot be written in Python syntax: a property named `class`
(reachable only through getattr) is left out of the stubs, and a parameter
named `from` becomes `from_` and positional-only, which is how a call written
in Python syntax can pass it. The generator writes a one-element tuple value
without its trailing comma (a parenthesised str); the comma is put back. The
generator leaves out `__version__`; a pattern writes it from the module.
"""
import inspect
import keyword
import re
import sys
from pathlib import Path


def collect_submodules(top):
    """Maps each submodule's short name to the module and the classes it holds."""
    found = {}
    for name in top.__all__:
        sub = getattr(top, name)
        if not inspect.ismodule(sub):
            continue
        classes, pending = [], [v for v in vars(sub).values() if isinstance(v, type)]
        while pending:
            cls = pending.pop()
            if cls.__module__ != sub.__name__ or any(cls is c for c in classes):
                continue
            classes.append(cls)
            # Classes nested in classes (variants that are classes of their own).
            pending.extend(v for v in vars(cls).values() if isinstance(v, type))
        found[sub.__name__] = (sub, classes)
    return found


def set_names(top, submodules, own=None):
    """Dotted names for every submodule and class but `own`, which keeps its short one."""
    for short, (sub, classes) in submodules.items():
        name = short if short == own else f"{top.__name__}.{short}"
        sub.__name__ = name
        for cls in classes:
            cls.__module__ = name


def keyword_members():
    """A generator pattern that drops members named by a Python keyword."""
    from nanobind.stubgen import ReplacePattern

    names = "|".join(keyword.kwlist)
    return ReplacePattern(re.compile(rf"\.(?:{names})$"), [], 0)


def version_attribute(top):
    """A generator pattern that writes `__version__`, which the generator skips."""
    from nanobind.stubgen import ReplacePattern

    query = re.compile(rf"^{re.escape(top.__name__)}\.__prefix__$")
    return ReplacePattern(query, [f"__version__: str = {top.__version__!r}", ""], 0)


def split_params(text):
    """Splits a parameter list at its top-level commas."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i].strip())
            start = i + 1
    tail = text[start:].strip()
    if tail:
        parts.append(tail)
    return parts


def param_name(param):
    return re.split(r"[:=]", param, maxsplit=1)[0].strip()


def rename_keyword_params(line):
    """Rewrites a one-line `def` whose parameters include a Python keyword."""
    m = re.match(r"(\s*def \w+\()", line)
    if not m:
        return line
    open_at = m.end()
    depth = 1
    for close_at in range(open_at, len(line)):
        depth += (line[close_at] in "([{") - (line[close_at] in ")]}")
        if depth == 0:
            break
    else:
        return line
    params = split_params(line[open_at:close_at])
    last_keyword = max((i for i, p in enumerate(params) if keyword.iskeyword(param_name(p))), default=-1)
    if last_keyword < 0:
        return line
    if any(p in ("*", "/") or p.startswith("*") for p in params[:last_keyword]):
        raise SystemExit(f"make_stubs: cannot rewrite {line.strip()!r}")
    for i, p in enumerate(params):
        name = param_name(p)
        if keyword.iskeyword(name):
            params[i] = name + "_" + p[len(name):]
    if "/" not in params:
        params.insert(last_keyword + 1, "/")
    return line[:open_at] + ", ".join(params) + line[close_at:]


ONE_TUPLE = re.compile(r"(: tuple = )\(('(?:[^'\\]|\\.)*')\)$", re.M)


def fix_stub(text):
    text = "".join(rename_keyword_params(line) for line in text.splitlines(keepends=True))
    return ONE_TUPLE.sub(r"\1(\2,)", text)


# The aliases' definitions: the arrays each form reads whole (the dtypes of the
# binding layer's NumPy reader; integer forms take integer dtypes only).
TYPING_STUB = """\
\"\"\"Type aliases of the parameters that take NumPy arrays as well as sequences.

Stub-only: there is no `quorvindel._typing` at run time, so import it only
for type checking (under `typing.TYPE_CHECKING`).
\"\"\"
from collections.abc import Sequence
from typing import Any, TypeAlias

import numpy
from numpy.typing import NDArray

# NumPy arrays read without a Python call per element: bool, signed and
# unsigned integers, float32 and float64, in native byte order.
NumberArray: TypeAlias = NDArray[numpy.bool_ | numpy.integer[Any] | numpy.float32 | numpy.float64]
IntegerArray: TypeAlias = NDArray[numpy.integer[Any]]

# Numbers: a sequence, or a 1-D number array.
Floats: TypeAlias = Sequence[float] | NumberArray
# Rows of numbers ([x, y, z] points, matrix rows): a sequence of rows, or a
# 2-D number array with one row per entry.
FloatRows: TypeAlias = Sequence[Floats] | NumberArray
# Integers: a sequence, or a 1-D integer array.
Ints: TypeAlias = Sequence[int] | IntegerArray
# Rows of integers ([i, j, k] index triples): a sequence of rows, or a 2-D
# integer array.
IntRows: TypeAlias = Sequence[Ints] | IntegerArray
# Bytes: bytes, bytearray, a sequence of ints 0..255 or a 1-D integer array.
ByteData: TypeAlias = bytes | bytearray | Sequence[int] | IntegerArray
"""
ALIASES = re.findall(r"^(\w+): TypeAlias", TYPING_STUB, re.M)
ALIAS_USE = re.compile(rf"\b({'|'.join(ALIASES)})\b")


def import_aliases(gen):
    """Imports into a generated stub the aliases its signatures name."""
    used = set()
    for line in gen.output.splitlines():
        if line.lstrip().startswith("def "):
            used.update(ALIAS_USE.findall(line))
    for name in sorted(used):
        gen.bind("quorvindel._typing", name)


def main(argv):
    if len(argv) not in (3, 4):
        sys.exit(__doc__)
    module_dir, out_dir = Path(argv[1]).resolve(), Path(argv[2])
    sys.path.insert(0, str(module_dir))
    if len(argv) == 4:  # the nanobind the build uses, should this interpreter lack one
        sys.path.append(argv[3])
    import quorvindel
    from nanobind.stubgen import StubGen

    loaded = Path(quorvindel.__file__).resolve().parent
    if loaded != module_dir:
        sys.exit(f"make_stubs: imported quorvindel from {loaded}, not from {module_dir}")

    submodules = collect_submodules(quorvindel)
    out_dir.mkdir(parents=True, exist_ok=True)
    for stale in out_dir.glob("*.pyi"):
        stale.unlink()

    patterns = [keyword_members(), version_attribute(quorvindel)]
    set_names(quorvindel, submodules)
    targets = [(quorvindel, None, out_dir / "__init__.pyi")]
    targets += [(sub, short, out_dir / f"{short}.pyi") for short, (sub, _) in submodules.items()]
    for module, own, path in targets:
        set_names(quorvindel, submodules, own)
        gen = StubGen(module=module, quiet=True, patterns=patterns)
        gen.put(module)
        import_aliases(gen)
        path.write_text(gen.get(), encoding="utf-8")
    set_names(quorvindel, submodules)
    (out_dir / "_typing.pyi").write_text(TYPING_STUB, encoding="utf-8")

    for stub in out_dir.glob("*.pyi"):
        text = stub.read_text(encoding="utf-8")
        fixed = fix_stub(text)
        if fixed != text:
            stub.write_text(fixed, encoding="utf-8")
    (out_dir / "py.typed").write_text("", encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv)
