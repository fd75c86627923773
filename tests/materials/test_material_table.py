import pytest

from quorvindel import MaterialTable


@pytest.fixture
def table():
    return MaterialTable()


def test_new_table(table):
    assert (table.material_count(), table.pair_count()) == (6, 0)
    assert table.id_for_name("concrete") == 0 and table.id_for_name("glass") == 5
    assert table.id_for_name("Concrete") is None


@pytest.mark.parametrize(
    "a, b, rest, sf, df",
    [
        (1, 2, (0.65 + 0.3) * 0.5, (0.85 + 0.5) * 0.5, (0.75 + 0.45) * 0.5),
        (2, 1, (0.65 + 0.3) * 0.5, (0.85 + 0.5) * 0.5, (0.75 + 0.45) * 0.5),
        (3, 3, 0.1, 0.05, 0.03),
        (0, 99, 0.1, 0.6, 0.5),
        (98, 99, 0.0, 0.5, 0.4),
    ],
    ids=["rubber-metal", "symmetric", "ice-ice", "one-unknown", "both-unknown"],
)
def test_contact_coefficients(table, a, b, rest, sf, df):
    assert table.contact_restitution(a, b) == rest
    assert table.contact_static_friction(a, b) == sf
    assert table.contact_dynamic_friction(a, b) == df


def test_pair_overrides(table):
    table.set_pair_restitution(2, 1, 0.9)
    assert table.contact_restitution(1, 2) == 0.9 == table.contact_restitution(2, 1)
    assert table.pair_count() == 1
    assert table.contact_static_friction(1, 2) == (0.85 + 0.5) * 0.5
    table.set_pair_static_friction(1, 2, 2.5)
    assert table.pair_count() == 1 and table.contact_static_friction(2, 1) == 2.5
    table.set_pair_restitution(1000, 2000, -3.0)
    assert table.pair_count() == 2 and table.contact_restitution(2000, 1000) == -3.0
    with pytest.raises(OverflowError):
        table.set_pair_restitution(-1, 0, 1.0)
    with pytest.raises(OverflowError):
        table.contact_restitution(0, 2**32)


def test_register_named(table):
    assert table.register_named("foam", 30.0, 0.1, 0.9, 0.8, 0.1, 0.1) == 6
    assert table.register_named("metal", 8000.0, 0.2, 0.6, 0.5, 0.0, 0.0) == 2
    assert table.material_count() == 7
    assert table.contact_restitution(2, 2) == 0.2


def test_summary_text(table):
    table.register_named("stainless steel", 7999.5, 0.125, 0.375, 1.0, 0.0, 0.0)
    table.set_pair_restitution(0, 1, 0.5)
    lines = table.summary().split("\n")
    assert lines[0] == "MaterialTable: 7 materials, 1 pair overrides"
    assert lines[1] == "  [ 0] concrete     | density=  2300 kg/m\u00b3 | rest=0.20 | sf=0.70 df=0.60"
    assert lines[4] == "  [ 3] ice          | density=   917 kg/m\u00b3 | rest=0.10 | sf=0.05 df=0.03"
    # long names are written whole; decimals round half to even on the exact value
    assert lines[7] == "  [ 6] stainless steel | density=  8000 kg/m\u00b3 | rest=0.12 | sf=0.38 df=1.00"
    assert lines[-1] == ""


@pytest.mark.parametrize(
    "name",
    ["Stahl€", "Glas🔥", "Öl", "€€€€€€€€€€€", "€€€€€€€€€€€€", "€€€€€€€€€€€€€"],
    ids=["3-byte", "4-byte", "2-byte", "11-wide", "12-wide", "13-wide"],
)
def test_summary_pads_names_by_characters(table, name):
    # The name column is 12 characters wide, counted in code points, not bytes.
    table.register_named(name, 1000.0, 0.5, 0.5, 0.5, 0.0, 0.0)
    line = table.summary().split("\n")[7]
    assert line == f"  [ 6] {name:12} | density=  1000 kg/m\u00b3 | rest=0.50 | sf=0.50 df=0.50"
