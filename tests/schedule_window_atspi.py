#!/usr/bin/env python3
"""The real schedule window driven as a screen reader or a test robot drives
it, through the accessibility bus alone: kelbrin-schedule started with the
schedule as its argument, its window and controls found by role and
accessible name, the schedule's header read back from the 各列含义 table
against the sheet itself, 选型 pressed through its action and every question
answered 是 the same way, the end of the sizing seen in the window's own
state (打开所在文件夹 enabled, the bar full, the counts shown); 选型 once
more, answered 否, leaves what it wrote as it was; and 关闭 ends the
program. Run in a D-Bus session with the accessibility bus and Qt's bridge to
it on (tests/a11y_session.sh).

usage: schedule_window_atspi.py KELBRIN-SCHEDULE SCHEDULE.xlsx LOG
"""

import pathlib
import re
import subprocess
import sys
import time

import openpyxl
import pyatspi
from gi.repository import GLib

binary, schedule, log = sys.argv[1], sys.argv[2], sys.argv[3]

# Each control a user needs: its role, its accessible name, and the key that
# reaches it (None: by Tab alone, or, for 打开所在文件夹, none until 选型 has
# enabled it).
CONTROLS = [
    (pyatspi.ROLE_PUSH_BUTTON, "打开设备表(O)...", "Alt+O"),
    (pyatspi.ROLE_TABLE, "各列含义", None),
    (pyatspi.ROLE_TABLE, "略过的行和说明", None),
    (pyatspi.ROLE_PUSH_BUTTON, "选型(S)", "Alt+S"),
    (pyatspi.ROLE_PROGRESS_BAR, "选型进度", None),
    (pyatspi.ROLE_TABLE, "未选型的行", None),
    (pyatspi.ROLE_PUSH_BUTTON, "打开所在文件夹(F)", None),
    (pyatspi.ROLE_PUSH_BUTTON, "导出阀门目录到 Excel 工作簿", "Alt+E"),
    (pyatspi.ROLE_PUSH_BUTTON, "从 Excel 或 CSV 表导入阀门目录", "Alt+I"),
    (pyatspi.ROLE_PUSH_BUTTON, "关闭(X)", "Alt+X"),
]

# The lists, by the labels before them: on Linux a list's own name is the
# entry chosen, and a screen reader says the label it is labelled by.
LIST_LABELS = ["此列含义(M):", "水流量(W):", "蒸汽流量(T):", "压差(P):", "冷/热量(L):"]

app_process = None


def outputs():
    """What 选型 writes beside the schedule."""
    return sorted(p for p in pathlib.Path(schedule).parent.iterdir() if p.name != pathlib.Path(schedule).name)


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def until(what, seconds, probe):
    """probe()'s first true answer within the deadline. A call into a window
    that is busy sizing times out, and an object can go between two calls:
    both are asked again."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            got = probe()
        except GLib.Error:  # from the bus: a call timed out, or an object went
            got = None
        if got:
            return got
        if app_process.poll() is not None:
            fail(f"kelbrin-schedule ended (status {app_process.returncode}) while waiting for {what}")
        if time.monotonic() > deadline:
            fail(f"no {what} within {seconds} s")
        time.sleep(0.05)


def descendants(root):
    for child in root:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    return next((a for a in descendants(root) if a.getRole() == role and a.name == name), None)


def press(accessible, action="Press"):
    actions = accessible.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            actions.doAction(i)
            return
    fail(f"'{accessible.name}' has no {action} action")


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    return next((a for a in desktop if a is not None and a.name == "kelbrin-schedule"), None)


def check_controls(window):
    found = {}
    for role, name, key in CONTROLS:
        control = find(window, role, name)
        if control is None:
            named = [a.name for a in descendants(window) if a.getRole() == role]
            fail(f"no {role} named '{name}' (those there: {named})")
        if not control.getState().contains(pyatspi.STATE_FOCUSABLE) and role != pyatspi.ROLE_PROGRESS_BAR:
            fail(f"'{name}' cannot take the keyboard focus")
        if key is not None:
            actions = control.queryAction()
            keys = {actions.getKeyBinding(i) for i in range(actions.nActions)}
            if key not in keys:
                fail(f"'{name}' is not reached by {key} (its keys: {keys})")
        found[name] = control
    labels = []
    for combo in (a for a in descendants(window) if a.getRole() == pyatspi.ROLE_COMBO_BOX):
        for relation in combo.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    unlabelled = [name for name in LIST_LABELS if name not in labels]
    if unlabelled:
        fail(f"no list is labelled by {unlabelled} (the lists' labels: {labels})")
    print(f"{len(CONTROLS)} controls found by role and name, {len(LIST_LABELS)} lists by their labels")
    return found


def header_read_back(window, table_control):
    """The 表头名称 column as a screen reader reads it, against the row the
    window says the header is on, as openpyxl reads that row."""
    caption = until("header caption", 10, lambda: next(
        (a.name for a in descendants(window) if a.getRole() == pyatspi.ROLE_LABEL and a.name.startswith("表头在第")),
        None))
    row = int(re.match(r"表头在第 (\d+) 行", caption).group(1))
    sheet = openpyxl.load_workbook(schedule, read_only=True).worksheets[0]
    header = [c.value for c in next(sheet.iter_rows(min_row=row, max_row=row))]
    while header and header[-1] is None:
        header.pop()
    table = table_control.queryTable()
    heard = [table.getAccessibleAt(r, 1).name for r in range(table.nRows)]
    meanings = [table.getAccessibleAt(r, 2).name for r in range(table.nRows)]
    expected = ["" if v is None else str(v) for v in header]
    if heard != expected:
        fail(f"各列含义 reads the header {heard}, the sheet's row {row} holds {expected}")
    # A column it knows by a name of the schedule's own, and one it keeps as it is.
    meaning = dict(zip(heard, meanings))
    for column, expected_meaning in (("阀门类型", "类型 (type)"), ("温差", "供回水温差 (dt)"),
                                     ("备注", "自有列（原样保留）")):
        if meaning.get(column) != expected_meaning:
            fail(f"各列含义 gives {column} the meaning '{meaning.get(column)}', not '{expected_meaning}'")
    print(f"各列含义 reads the {len(heard)} header cells of row {row} with their meanings")


def questions(app):
    return [top for top in app if top is not None and top.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)]


def answer_questions(app, answer):
    """Presses the button `answer` (是, 否) in each question the window puts,
    once (a button pressed again before its click is let go is still held
    down), and waits for the question to go; returns their texts."""
    asked = []
    for top in questions(app):
        text = " ".join(a.name for a in descendants(top) if a.getRole() == pyatspi.ROLE_LABEL and a.name)
        button = next((a for a in descendants(top)
                       if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name.startswith(answer)), None)
        if button is None:
            fail(f"a question with no {answer} button: {text}")
        press(button)
        until(f"end of the question '{text}' after {answer}", 10, lambda: top not in questions(app))
        asked.append(text)
    return asked


def main():
    global app_process
    app_process = subprocess.Popen([binary, schedule], stdout=open(log, "w"), stderr=subprocess.STDOUT)
    try:
        app = until("application named kelbrin-schedule on the bus", 15, application)
        if app.get_process_id() != app_process.pid:
            fail(f"the application kelbrin-schedule is process {app.get_process_id()}, not {app_process.pid}")
        window = until("frame named 'Kelbrin 批量选型'", 10, lambda: next(
            (w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME and w.name == "Kelbrin 批量选型"),
            None))
        controls = check_controls(window)
        header_read_back(window, controls["各列含义"])
        folder = controls["打开所在文件夹(F)"]
        if folder.getState().contains(pyatspi.STATE_ENABLED):
            fail("打开所在文件夹 is enabled before 选型")

        stale = [path.name for path in outputs()]
        press(controls["选型(S)"])
        asked = []

        def sized():
            asked.extend(answer_questions(app, "是"))
            if not folder.getState().contains(pyatspi.STATE_ENABLED):
                return None
            counts = next((a.name for a in descendants(window)
                           if a.getRole() == pyatspi.ROLE_LABEL and a.name.startswith("共 ")), None)
            return counts

        counts = until("end of 选型 (打开所在文件夹 enabled, the counts shown)", 60, sized)
        print(f"选型 done: {counts}")
        for q in asked:
            print(f"answered 是: {q}")
        unasked = [name for name in stale if not any(name in q for q in asked)]
        if not stale or unasked:
            fail(f"no question before replacing {unasked or 'what was there'} (questions: {asked})")

        bar = controls["选型进度"].queryValue()
        if bar.maximumValue <= 0 or bar.currentValue != bar.maximumValue:
            fail(f"选型进度 stands at {bar.currentValue} of {bar.maximumValue}")
        total, ok = (int(n) for n in re.match(r"共 (\d+) 行：已选型 (\d+)", counts).groups())
        not_sized = controls["未选型的行"].queryTable().nRows
        if not_sized != total - ok:
            fail(f"未选型的行 lists {not_sized} rows, the counts say {total - ok}")
        print(f"选型进度 full at {bar.maximumValue:g}; 未选型的行 lists {not_sized} rows")

        # 选型 again, answered 否: the workbook stays as it was, the same file
        # (a new one of the same bytes would be written under another name and
        # renamed over it). The window answers on the bus only between events,
        # so once the question is seen gone, 选型 has returned.
        def kept(path):
            info = path.stat()
            return info.st_ino, info.st_mtime_ns, path.read_bytes()

        written = {path: kept(path) for path in outputs()}
        press(controls["选型(S)"])
        until("question before replacing the results workbook again", 10, lambda: questions(app))
        declined = answer_questions(app, "否")
        changed = [path.name for path, was in written.items() if kept(path) != was]
        if changed:
            fail(f"选型 answered 否 ({declined}) still wrote {changed}")
        print(f"answered 否: {', '.join(path.name for path in written)} kept as they were")

        press(controls["关闭(X)"])
        try:
            status = app_process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            fail("kelbrin-schedule still runs 10 s after 关闭")
        if status != 0:
            fail(f"kelbrin-schedule ended with status {status}")
        print("关闭 ended the program")
    finally:
        if app_process.poll() is None:
            app_process.kill()
            app_process.wait()


main()
