"""Each window of the installer, reached from a fresh start (the styling and display-scale tests
take them in turn): start_at_main, start_at_licence, start_at_font, start_at_about. Each takes a
running installer that has shown nothing yet and answers the window."""
from .installer import ABOUT_TITLE, FONT_TITLE, LICENCE_TITLE


def start_at_main(inst):
    return inst.ready()


def start_at_licence(inst):
    return inst.window(LICENCE_TITLE)


def start_at_font(inst):
    """Plants a stand-in loader (the font window's gate looks for the loader alone), passes the
    licence and opens the font window from MainWindow."""
    inst.folder.write("gta_cn.exe", b"MZ")
    inst.ready()
    inst.press("更换中文字体")
    return inst.window(FONT_TITLE)


def start_at_about(inst):
    inst.ready()
    inst.press("关于")
    return inst.window(ABOUT_TITLE)
