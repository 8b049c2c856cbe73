"""The application manifest of the built installer, read back from the file as Windows reads it:
resource 1 of type RT_MANIFEST, field by field."""
import xml.etree.ElementTree as ET

import pytest

import check_exe
from harness.paths import EXE

V1, V2, COMPAT = check_exe.ASM_V1, check_exe.ASM_V2, check_exe.COMPATIBILITY


@pytest.fixture(scope="module")
def manifest():
    pe = check_exe.Pe(EXE.read_bytes())
    found = [r for r in pe.resources() if r[0] == check_exe.RT_MANIFEST]
    assert [(r[1]) for r in found] == [1], "one manifest, resource 1"
    _, _, _, off, size = found[0]
    return pe.data[off:off + size]


def test_it_is_an_assembly_of_its_own(manifest):
    root = ET.fromstring(manifest)
    assert root.tag == f"{{{V1}}}assembly"
    assert root.get("manifestVersion") == "1.0"
    [identity] = root.findall(f"{{{V1}}}assemblyIdentity")
    assert identity.attrib == {"type": "win32", "name": "Quenmarro.Velquarin.Setup", "version": "1.0.0.0",
                               "processorArchitecture": "x86"}


def test_it_runs_as_it_was_started(manifest):
    """asInvoker: no installer detection, no elevation for its name, no VirtualStore for its writes;
    the trustInfo in the asm.v2 namespace, which Windows XP reads."""
    root = ET.fromstring(manifest)
    [level] = root.findall(f"{{{V2}}}trustInfo/{{{V2}}}security/{{{V2}}}requestedPrivileges/"
                           f"{{{V2}}}requestedExecutionLevel")
    assert level.attrib == {"level": "asInvoker", "uiAccess": "false"}


def test_it_names_the_systems_it_was_tested_on(manifest):
    root = ET.fromstring(manifest)
    ids = [e.get("Id") for e in root.findall(f"{{{COMPAT}}}compatibility/{{{COMPAT}}}application/{{{COMPAT}}}supportedOS")]
    assert ids == list(check_exe.SUPPORTED_OS.values())  # Vista, 7, 8, 8.1, 10 (and 11)


def test_it_leaves_the_look_and_the_display_scale_alone(manifest):
    """No dependency (common controls 6 would draw the controls anew) and no DPI setting: the
    program declares its DPI awareness at run time."""
    root = ET.fromstring(manifest)
    names = {e.tag.split("}")[-1] for e in root.iter()}
    assert "dependency" not in names
    assert not names & {"dpiAware", "dpiAwareness", "windowsSettings"}
    assert check_exe.manifest_failures(check_exe.Pe(EXE.read_bytes())) == []
