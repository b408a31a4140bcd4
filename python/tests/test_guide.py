"""The guide's Python examples run and print what the guide shows: blocks written as an
interactive session are checked as doctests, the others are run."""

import doctest
import pathlib
import re

import pytest

from conftest import SOURCE

BLOCK = re.compile(r"^```python\n(.*?)^```", re.S | re.M)


def pages():
    return [SOURCE / "README.md", *sorted((SOURCE / "docs").glob("*.md"))]


def blocks(page):
    return [m.group(1) for m in BLOCK.finditer(page.read_text(encoding="utf-8"))]


PAGES = [p for p in pages() if blocks(p)]


def test_the_guide_has_python_examples():
    names = {p.name for p in PAGES}
    assert "README.md" in names and "python.md" in names


@pytest.mark.parametrize("page", PAGES, ids=lambda p: p.name)
def test_every_python_example_runs_as_shown(page, monkeypatch, tmp_path):
    # The examples name the samples relative to the repository's top and write under /tmp.
    monkeypatch.chdir(SOURCE)
    session = [b for b in blocks(page) if b.lstrip().startswith(">>>")]
    scripts = [b for b in blocks(page) if not b.lstrip().startswith(">>>")]
    for script in scripts:
        exec(compile(script, f"{page.name} example", "exec"), {"__name__": "__example__"})
    if session:
        text = "\n".join(session)
        test = doctest.DocTestParser().get_doctest(text, {}, page.name, str(page), 0)
        runner = doctest.DocTestRunner(
            optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
        runner.run(test)
        result = runner.summarize(verbose=False)
        assert result.attempted > 0
        assert result.failed == 0, f"{result.failed} of {result.attempted} examples of {page.name} differ"
