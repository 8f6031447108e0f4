"""The package's modules import one way. A module that orvand/__init__.py
imports, directly or through another, takes no name from __init__: such a
name exists only once __init__ has run past it, so the import works or
fails by the order of the lines in __init__ (or is hidden in a function
body, run again at every call). The modules above the package (pandas,
dask, geopandas) may take its public functions, as a user does, but no
private helper: those live in the private modules.

Read from the sources, every import statement, those inside functions too."""

import ast
from pathlib import Path

import pytest

SOURCES = Path(__file__).resolve().parents[1] / "orvand"
TREES = {path.stem: ast.parse(path.read_text(), str(path)) for path in sorted(SOURCES.glob("*.py"))}
# The package's modules: its Python files and the compiled module.
MODULES = (set(TREES) - {"__init__"}) | {"_orvand"}


def relative_imports(tree):
    """(submodule, names) of each import from the package in a module: the
    submodule None for a name taken from the package itself."""
    for node in ast.walk(tree):
        if not isinstance(node, ast.ImportFrom):
            continue
        names = [alias.name for alias in node.names]
        if (node.level == 1 and node.module is None) or (node.level == 0 and node.module == "orvand"):
            for name in names:
                yield (name, []) if name in MODULES else (None, [name])
        elif node.level == 1:
            yield node.module.split(".")[0], names
        elif node.level == 0 and node.module.startswith("orvand."):
            yield node.module.split(".")[1], names


def taken_from_package(module):
    return [name for submodule, names in relative_imports(TREES[module]) if submodule is None for name in names]


def beneath_package():
    """The modules __init__ imports, directly or through another."""
    seen, todo = set(), ["__init__"]
    while todo:
        for submodule, _ in relative_imports(TREES[todo.pop()]):
            if submodule is not None and submodule not in seen:
                seen.add(submodule)
                if submodule in TREES:
                    todo.append(submodule)
    return seen


def test_the_sources_are_read():
    # A check of the test itself: it sees the package's layers.
    assert {"__init__", "_common", "_transformer", "pandas"} <= set(TREES)
    assert {"_common", "_transformer", "_orvand"} <= beneath_package()


@pytest.mark.parametrize("module", sorted(set(TREES) - {"__init__"}))
def test_no_module_imports_back_from_the_package(module):
    taken = taken_from_package(module)
    if module in beneath_package():
        assert taken == [], f"orvand/{module}.py, which __init__.py imports, takes {taken} from it"
    private = [name for name in taken if name.startswith("_")]
    assert private == [], f"orvand/{module}.py takes the private {private} from __init__.py"
