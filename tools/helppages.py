#!/usr/bin/env python3
# Writes the parts of the help that follow the program's own tables:
#   app/help/commands.html                  every command of the command table
#                                           (framework/commandtable.cpp) with its
#                                           key and prompt, anchored "c<id>";
#   app/help/raw-export-columns.html        the column lists of the header files
#   app/help/processed-export-columns.html  the raw and processed exports write,
#                                           taken from the golden header files of
#                                           the export tests;
#   app/help/kalvo.qhp                      the table of contents and the keywords:
#                                           every command (name and topic
#                                           "command.<id>"), the window and dialog
#                                           topics the program asks for
#                                           (app/helpsystem.cpp), the extensions,
#                                           quantities and subjects.
# Run it from the checkout after a command, a topic or an export's header
# changes: python3 tools/helppages.py .
# The help tests fail when a command or topic has no page.
import re, html, os, sys
root = sys.argv[1]
help_dir = os.path.join(root, 'app/help')
hdr = open(os.path.join(root, 'framework/commandtable.h')).read()
consts = {m.group(1): int(m.group(2)) for m in re.finditer(r'inline constexpr int (k\w+) = (\d+);', hdr)}
cpp = open(os.path.join(root, 'framework/commandtable.cpp')).read()
body = cpp[cpp.index('constexpr CommandInfo kCommands[] = {'):cpp.index('constexpr Accelerator kAccelerators')]
commands = []  # (section, id, text, prompt)
section = None
for line in body.splitlines():
    s = line.strip()
    if s.startswith('//'):
        section = s[2:].strip()
        continue
    m = re.match(r'\{(cmd::(k\w+)|(\d+))(?: \+ (\d+))?, "((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)"', s)
    if not m:
        continue
    cid = consts[m.group(2)] if m.group(2) else int(m.group(3))
    if m.group(4):
        cid += int(m.group(4))
    commands.append((section, cid, m.group(5), m.group(6)))
accels = re.findall(r'\{"([^"]+)", cmd::(k\w+)\}', cpp)
keys = {}
for k, c in accels:
    keys.setdefault(consts[c], []).append(k)

def name_of(text):
    t = text.replace('\\t', '\t').split('\t')[0].replace('&&', '\x00').replace('&', '').replace('\x00', '&')
    if t.endswith('...'):
        t = t[:-3]
    return t

# Menu texts that replace the table's where the menus show them.
menu_names = {32896: ['Data Validation'], 32846: ['Quorel FAQ', 'Quorel Forum'], 57664: ['About Kalvo']}

# Where each command is explained further.
more = {
  57600: 'workspaces.html', 57601: 'workspaces.html', 57603: 'workspaces.html', 57604: 'workspaces.html',
  32841: 'workspaces.html', 32842: 'workspaces.html', 32927: 'opening-data.html', 33134: 'opening-data.html',
  32896: 'opening-data.html#data-validation', 32840: 'printing.html#chart-image', 33096: 'raw-export.html',
  33092: 'processed-export.html', 57607: 'printing.html#print', 57609: 'printing.html#preview',
  57606: 'printing.html#print-setup', 57616: 'workspaces.html', 57617: 'workspaces.html', 57618: 'workspaces.html',
  57619: 'workspaces.html', 32960: 'properties-pane.html', 32961: 'main-window.html#properties',
  59392: 'main-window.html#customize', 33085: 'main-window.html#customize', 35001: 'main-window.html#customize',
  33082: 'main-window.html#themes', 33083: 'main-window.html#themes', 33084: 'main-window.html#themes',
  32908: 'processing.html#view-settings', 32905: 'main-window.html#view-modes', 32906: 'main-window.html#view-modes',
  32907: 'main-window.html#view-modes', 32876: 'processing.html#settings', 32862: 'processing.html',
  32950: 'data-window.html#zoom', 33127: 'data-window.html#gaps', 32921: 'data-window.html#contour',
  32922: 'data-window.html#contour', 32923: 'data-window.html#contour', 32924: 'data-window.html#contour',
  32932: 'main-window.html#tabs', 32852: 'main-window.html#tabs', 32822: 'main-window.html#window-list',
  32856: 'using-help.html', 33140: 'using-help.html', 57667: 'using-help.html', 57669: 'using-help.html',
  57670: 'using-help.html', 57671: 'using-help.html', 32844: 'main-window.html#web', 32845: 'main-window.html#web',
  32846: 'main-window.html#web', 32900: 'main-window.html#web', 33105: 'main-window.html#web',
  32898: 'getting-started.html#welcome', 57664: 'main-window.html#about-box', 32771: 'main-window.html#tips',
}
for i in list(range(32914, 32921)):
    more[i] = 'data-window.html#playback'
for i in range(32968, 33002):
    more[i] = 'data-window.html#timeseries'
for i in range(33002, 33024):
    more[i] = 'data-window.html#contour'
for i in range(33024, 33051):
    more[i] = 'wave-windows.html'
for i in list(range(32937, 32944)) + [57648, 57649, 57650, 57651, 57652, 32818, 35000]:
    more.setdefault(i, 'main-window.html#tabs')
more[32818] = 'main-window.html#properties'
notes = {
  57603: 'The key Ctrl+S saves the workspace.', 57604: 'Not on any menu: the workspace is saved with Save Workspace As.',
  57634: 'A key only; no window of the program handles it, so it does nothing.',
  57635: 'A key only; no window of the program handles it, so it does nothing.',
  57637: 'A key only; no window of the program handles it, so it does nothing.',
  57643: 'A key only; no window of the program handles it, so it does nothing.',
  57680: 'A key only (F6); it does nothing in this program.', 57681: 'A key only (Shift+F6); it does nothing in this program.',
  32961: 'This program creates no help pane: the command does nothing.',
  32925: 'Its toolbar button is hidden. A current data set has no raw pings to show: the time series are read again and the command stays off.',
  33134: 'Its toolbar button is hidden.',
  32914: 'Not on any menu or toolbar.',
  32905: 'Not on any menu, toolbar or key.', 32906: 'Not on any menu, toolbar or key.', 32907: 'Not on any menu, toolbar or key.',
  32771: 'Not on any menu, toolbar or key.',
  57669: 'Then click a button, a menu command or a window: its help page opens.',
  57670: 'Opens the help at the page of the window, pane or dialog that has the focus.',
  57667: 'Opens the help at its contents.', 57671: 'Opens the help at its contents.',
  32856: 'Opens the help at its contents.', 33140: 'Opens the help at its full-text search.',
  35000: 'The open windows listed at the end of the Window menu.',
  32937: 'In the tabs\' right-click menu.', 32938: 'In the tabs\' right-click menu.',
  32846: 'Named "Quorel FAQ" while no data window is active and "Quorel Forum" while one is.',
  57664: 'The menu reads "About Kalvo...".',
}
group_titles = []
groups = {}
for sec, cid, text, prompt in commands:
    if sec not in groups:
        groups[sec] = []
        group_titles.append(sec)
    groups[sec].append((cid, text, prompt))
titles = {
  'File': 'File menu', 'Edit: keys only': 'Edit keys', 'View': 'View menu', 'Processing': 'Processing menu',
  'Data': 'Data menu and toolbar', 'Window': 'Window menu and window tabs', 'Help': 'Help menu and help keys',
}
def title_of(sec):
    if sec in titles:
        return titles[sec]
    if sec.startswith('The "Current"'):
        return 'The "Current" toolbar (data window)'
    if sec.startswith('The "Profile"'):
        return 'The "Profile" toolbar (data window)'
    if sec.startswith('The wave toolbars'):
        return 'The wave toolbars (wave windows)'
    return sec

out = ['<html>', '<head><title>Every command</title><link rel="stylesheet" type="text/css" href="kalvo.css"></head>', '<body>',
       '<h1>Every command</h1>',
       '<p>Every command of the menus, toolbars and keys, with its key and what it does (the text the status bar shows for it). '
       'A command that cannot act where you are is greyed.</p>', '<ul>']
for i, sec in enumerate(group_titles):
    out.append('<li><a href="#g%d">%s</a></li>' % (i, html.escape(title_of(sec))))
out.append('<li><a href="#keys">Keys</a></li></ul>')
for i, sec in enumerate(group_titles):
    out.append('<h2 id="g%d">%s</h2>' % (i, html.escape(title_of(sec))))
    out.append('<table border="1"><tr><th>Command</th><th>Key</th><th>What it does</th></tr>')
    for cid, text, prompt in groups[sec]:
        nm = name_of(text)
        k = ', '.join(keys.get(cid, []))
        desc = html.escape(prompt.replace('\\"', '"'))
        if cid in notes:
            desc += '. ' + html.escape(notes[cid])
        if cid in more:
            desc += ' <a href="%s">More</a>' % more[cid]
        out.append('<tr id="c%d"><td><a name="c%d"></a><b>%s</b></td><td>%s</td><td>%s</td></tr>' % (cid, cid, html.escape(nm), html.escape(k), desc))
    out.append('</table>')
out.append('<h2 id="keys">Keys</h2><table border="1"><tr><th>Key</th><th>Command</th></tr>')
byid = {cid: text for _, cid, text, _ in commands}
for k, c in accels:
    cid = consts[c]
    out.append('<tr><td class="key">%s</td><td><a href="#c%d">%s</a></td></tr>' % (html.escape(k), cid, html.escape(name_of(byid[cid]))))
out.append('</table></body></html>')
open(os.path.join(help_dir, 'commands.html'), 'w').write('\n'.join(out) + '\n')

# --- column lists from the header files the exports write
def sections(path, marker):
    lines = open(path, encoding='latin-1').read().replace('\r', '').split('\n')
    res = {}
    i = 0
    while i < len(lines):
        m = re.match(r'^\[(.*)\]$', lines[i])
        if m and i > 5:
            name = m.group(1)
            ext = name[name.rfind('/') + 1:]
            ext = ext[ext.find('.'):] if '.' in ext else ext
            block = []
            i += 1
            while i < len(lines) and not lines[i].startswith('-----') and not re.match(r'^\[(.*)\]$', lines[i]):
                block.append(lines[i])
                i += 1
            while block and block[-1].strip() == '':
                block.pop()
            res[ext] = '\n'.join(block)
            continue
        i += 1
    return res

def column_page(fname, title, intro, files, prefix):
    by_ext = {}
    order = []
    for label, path in files:
        for ext, block in sections(path, None).items():
            if ext not in by_ext:
                by_ext[ext] = []
                order.append(ext)
            for entry in by_ext[ext]:
                if entry[0] == block:
                    entry[1].append(label)
                    break
            else:
                by_ext[ext].append((block, [label]))
    out = ['<html>', '<head><title>%s</title><link rel="stylesheet" type="text/css" href="kalvo.css"></head>' % title, '<body>',
           '<h1>%s</h1>' % title, intro, '<p>' + ' '.join('<a href="#%s">%s</a>' % (e.strip('.').replace('[', '').replace(']', ''), html.escape(prefix(e))) for e in order) + '</p>']
    for ext in order:
        out.append('<h2 id="%s">%s</h2>' % (ext.strip('.').replace('[', '').replace(']', ''), html.escape(prefix(ext))))
        for block, labels in by_ext[ext]:
            if len(by_ext[ext]) > 1 or len(labels) < len(files):
                out.append('<p class="note">%s:</p>' % html.escape(', '.join(labels)))
            out.append('<pre>%s</pre>' % html.escape(block))
    out.append('</body></html>')
    open(os.path.join(help_dir, fname), 'w').write('\n'.join(out) + '\n')
    return order

raw_kinds = [('Sorvanta current meter', 'kind0'), ('Pellan velocimeter', 'kind1'), ('Sorvanta profiler', 'kind2'),
             ('Tavo wave-and-current profiler', 'kind3'), ('YWT instrument', 'kind4'), ('Long-range profiler', 'kind5'),
             ('Quintaro velocimeter', 'kind6')]
raw_files = [(l, os.path.join(root, 'tests/rawexport/golden/%s.hdr' % k)) for l, k in raw_kinds]
raw_exts = column_page('raw-export-columns.html', 'Raw export: columns',
    '<p>The columns of every file of the <a href="raw-export.html">raw export</a>, as the header file (<b>.hdr</b>) lists them '
    'under &ldquo;Data file format&rdquo;. Where the instruments differ, each list names the instruments it is for. '
    'The first six columns of most files are the date and time: month, day, year, hour, minute, second.</p>',
    raw_files, lambda e: 'name' + e)
proc_kinds = raw_kinds + [('High-resolution profiler', 'hr'), ('Newest instrument family', 'newest'),
             ('Wave-and-current profiler with surface tracking and onboard wave processing', 'tavo_ast_onboard'),
             ('Profiles with a cell 0', 'zcell'), ('Long-range profiler, seasonal deployment', 'longrange_seasonal')]
proc_files = [(l, os.path.join(root, 'tests/workspace/golden/%s.whr' % k)) for l, k in proc_kinds]
def proc_name(e):
    if e in ('.wap', '.was', '.wdr', '.wds', '.wcf', '.wst', '.wft'):
        return 'name' + e
    return 'name_p' + e
proc_exts = column_page('processed-export-columns.html', 'Processed export: columns',
    '<p>The columns of every file of the <a href="processed-export.html">processed export</a>, as the processed header file '
    '(<b>.whr</b>) lists them. The header names the current files without their <b>_p</b>; the files themselves are '
    'written as <i>name</i>_p.<i>ext</i>.</p>',
    proc_files, proc_name)
print('raw', raw_exts)
print('proc', proc_exts)

# --- the help project
pages = [
  ('index.html', 'Kalvo Help', []),
  ('getting-started.html', 'Getting started on the sample', []),
  ('main-window.html', 'The main window and its panes', []),
  ('opening-data.html', 'Opening a data file and a time segment', []),
  ('data-window.html', 'The data window', [('data-window.html#contour', 'The contour'), ('data-window.html#zoom', 'Zoom'),
      ('data-window.html#timeseries', 'The Timeseries pane'), ('data-window.html#profile', 'The Profile pane'),
      ('data-window.html#playback', 'Playback'), ('data-window.html#quantities', 'Quantities')]),
  ('properties-pane.html', 'The Properties pane', []),
  ('workspaces.html', 'Workspaces', []),
  ('processing.html', 'Processing and its settings', [('processing.html#current-qc', 'Current Data Quality Control'),
      ('processing.html#waves', 'Wave Parameters'), ('processing.html#view-settings', 'View Settings')]),
  ('raw-export.html', 'Raw data export', [('raw-export-columns.html', 'Raw export: columns')]),
  ('processed-export.html', 'Processed data export', [('processed-export-columns.html', 'Processed export: columns')]),
  ('wave-windows.html', 'The wave windows', []),
  ('instruments.html', 'Instrument kinds and data files', []),
  ('printing.html', 'Printing and chart export', [('printing.html#chart-export', 'Export Data (the contour\'s export dialog)')]),
  ('settings.html', 'Settings that persist', []),
  ('commands.html', 'Every command', []),
  ('using-help.html', 'Using this help', []),
]
topics = [
  ('Main window', 'window.main', 'main-window.html'), ('Data window', 'window.data', 'data-window.html'),
  ('Contour', 'view.contour', 'data-window.html#contour'), ('Timeseries pane', 'view.timeseries', 'data-window.html#timeseries'),
  ('Profile pane', 'view.profile', 'data-window.html#profile'), ('Wave windows', 'window.wave', 'wave-windows.html'),
  ('Start page', 'window.startpage', 'main-window.html#start-page'), ('Help window', 'window.help', 'using-help.html'),
  ('Properties pane', 'pane.properties', 'properties-pane.html'), ('About dialog', 'dialog.about', 'main-window.html#about-box'),
  ('Analog input scaling', 'dialog.analogscaling', 'raw-export.html#dialog'),
  ('Export Raw Data dialog', 'dialog.rawexport', 'raw-export.html#dialog'),
  ('Export Processed Data dialog', 'dialog.processedexport', 'processed-export.html#dialog'),
  ('Data validation dialog', 'dialog.datavalidation', 'opening-data.html#data-validation'),
  ('Select Segment dialog', 'dialog.timesegment', 'opening-data.html#time-segment'),
  ('Welcome dialog', 'dialog.welcome', 'getting-started.html#welcome'), ('Tip of the day dialog', 'dialog.tip', 'main-window.html#tips'),
  ('View settings sheet', 'dialog.viewsettings', 'processing.html#view-settings'),
  ('Processing settings sheet', 'dialog.processingsettings', 'processing.html#settings'),
  ('Customize toolbars', 'dialog.customize', 'main-window.html#customize'),
  ('Windows list dialog', 'dialog.windowlist', 'main-window.html#window-list'),
  ('Scaling dialog', 'dialog.scaling', 'data-window.html#scaling'), ('Depth cell dialog', 'dialog.depthcell', 'data-window.html#depth-cell'),
  ('Chart export dialog', 'dialog.chartexport', 'printing.html#chart-export'),
  ('Chart image export', 'dialog.chartimage', 'printing.html#chart-image'),
  ('Chart customization', 'dialog.chartcustomize', 'printing.html#chart-customize'),
]
subjects = {
  'Processing': 'processing.html', 'Processing settings': 'processing.html#settings', 'Workspace': 'workspaces.html',
  'Sample deployment': 'getting-started.html', 'Getting started': 'getting-started.html',
  'Current data quality control': 'processing.html#current-qc', 'Quality control': 'processing.html#current-qc',
  'Wave processing': 'processing.html#waves', 'Wave parameters': 'processing.html#waves', 'View settings': 'processing.html#view-settings',
  'Averaging': 'processing.html#view-settings', 'Analog inputs': 'processing.html#view-settings',
  'Raw export': 'raw-export.html', 'Processed export': 'processed-export.html', 'Export': 'raw-export.html',
  'Column lists': 'raw-export-columns.html', 'Header file': 'raw-export.html#files',
  'Time segment': 'opening-data.html#time-segment', 'Opening a data file': 'opening-data.html',
  'Data validation': 'opening-data.html#data-validation', 'Warning levels': 'opening-data.html#data-validation',
  'Checksum errors': 'properties-pane.html#statistics', 'Sync errors': 'properties-pane.html#statistics',
  'Time gaps': 'properties-pane.html#statistics', 'Valid measurements': 'properties-pane.html#statistics',
  'Statistics': 'properties-pane.html#statistics', 'Configuration': 'properties-pane.html#configuration',
  'Data gaps': 'data-window.html#gaps', 'Read-out': 'data-window.html#readout', 'Markers': 'data-window.html#contour',
  'Time point': 'data-window.html#contour', 'Cell': 'data-window.html#contour', 'Playback': 'data-window.html#playback',
  'Zoom': 'data-window.html#zoom', 'Scaling': 'data-window.html#scaling', 'Quantities': 'data-window.html#quantities',
  'Time series': 'data-window.html#timeseries', 'Profile': 'data-window.html#profile',
  'Printing': 'printing.html#print', 'Print preview': 'printing.html#preview', 'Chart export': 'printing.html#chart-export',
  'Clipboard': 'printing.html#chart-export', 'Settings file': 'settings.html', 'Persistent settings': 'settings.html',
  'Recent files': 'workspaces.html', 'Themes': 'main-window.html#themes', 'Toolbars': 'main-window.html#toolbars',
  'Menus': 'main-window.html#menus', 'Status bar': 'main-window.html#status-bar', 'Window tabs': 'main-window.html#tabs',
  'View modes': 'main-window.html#view-modes', 'Help': 'using-help.html', 'Context help': 'using-help.html',
  'F1': 'using-help.html', 'Search': 'using-help.html', 'Index': 'using-help.html', 'Contents': 'using-help.html',
  'Instrument kinds': 'instruments.html#kinds', 'Data files': 'instruments.html#files', 'Records': 'instruments.html#records',
  'Keys': 'commands.html#keys', 'Commands': 'commands.html', 'Wave bursts': 'wave-windows.html',
  'Spectrogram': 'wave-windows.html#processed', 'Directional spectrum': 'wave-windows.html', 'Energy spectrum': 'wave-windows.html',
  'Acoustic surface tracking (AST)': 'wave-windows.html', 'Sorvanta current meter': 'instruments.html#kinds',
  'Pellan velocimeter': 'instruments.html#kinds', 'Sorvanta profiler': 'instruments.html#kinds',
  'Tavo wave-and-current profiler': 'instruments.html#kinds', 'YWT instrument': 'instruments.html#kinds',
  'Long-range profiler': 'instruments.html#kinds', 'Quintaro velocimeter': 'instruments.html#kinds',
  'Companion files': 'workspaces.html', 'Averaged data set': 'workspaces.html',
}
quantities = {
  'Speed': 'data-window.html#quantities', 'Direction': 'data-window.html#quantities',
  'Velocity East': 'data-window.html#quantities', 'Velocity North': 'data-window.html#quantities', 'Velocity Up': 'data-window.html#quantities',
  'Velocity X': 'data-window.html#quantities', 'Velocity Y': 'data-window.html#quantities', 'Velocity Z': 'data-window.html#quantities',
  'Velocity beam': 'data-window.html#quantities', 'SNR': 'data-window.html#quantities', 'Average SNR': 'data-window.html#quantities',
  'Correlation': 'data-window.html#quantities', 'Average correlation': 'data-window.html#quantities', 'Amplitude': 'data-window.html#quantities',
  'Status code': 'data-window.html#quantities', 'Error code': 'raw-export-columns.html', 'Ensemble counter': 'data-window.html#quantities',
  'Battery voltage': 'data-window.html#quantities', 'Soundspeed': 'data-window.html#quantities', 'Pressure': 'data-window.html#quantities',
  'Temperature': 'data-window.html#quantities', 'Heading': 'data-window.html#quantities', 'Pitch': 'data-window.html#quantities',
  'Roll': 'data-window.html#quantities', 'Analog input': 'data-window.html#quantities', 'ENU': 'data-window.html#quantities',
  'XYZ': 'data-window.html#quantities', 'Beam coordinates': 'data-window.html#quantities',
  'Hm0 (significant height)': 'processing.html#waves', 'Hm0': 'processing.html#waves', 'H3': 'processing.html#waves',
  'H10': 'processing.html#waves', 'Hmax': 'processing.html#waves', 'Hmean': 'processing.html#waves', 'Tm02': 'processing.html#waves',
  'Tp (peak period)': 'processing.html#waves', 'Tp': 'processing.html#waves', 'Tz': 'processing.html#waves', 'T3': 'processing.html#waves',
  'T10': 'processing.html#waves', 'Tmax': 'processing.html#waves', 'DirTp': 'processing.html#waves', 'SprTp': 'processing.html#waves',
  'Mdir': 'processing.html#waves', 'Unidirectivity index': 'processing.html#waves', 'Fourier coefficients': 'processed-export.html#files',
  'AST distance': 'processed-export-columns.html', 'Cell position': 'raw-export-columns.html', 'Distance': 'data-window.html#contour',
  'Depth': 'processing.html#view-settings', 'Stage': 'raw-export.html#files',
}
extensions = {
  '.qwf': 'workspaces.html', '.wpr': 'instruments.html#files', '.wpb': 'processing.html', '.prf': 'instruments.html#files',
  '.pnx': 'instruments.html#files', '.svt': 'instruments.html#files', '.ywt': 'instruments.html#files', '.cpr': 'instruments.html#files',
  '.qtr': 'instruments.html#files', '.vl3rx': 'instruments.html#kinds', '.qhc': 'using-help.html', '.qch': 'using-help.html',
  '.png': 'printing.html#chart-image', '.svg': 'printing.html#chart-image', '.pdf': 'printing.html#chart-image',
  '.txt': 'printing.html#chart-export', '_trunc': 'raw-export.html#files', '_ENU.dat': 'raw-export.html#files',
  '_p': 'processed-export.html#files', '.whr': 'processed-export.html#files', 'KalvoTips.txt': 'main-window.html#tips',
  'ReadMe.txt': 'main-window.html#web', 'Kalvo.conf': 'settings.html',
}
for e in ['.hdr', '.v1', '.v2', '.v3', '.v4', '.a1', '.a2', '.a3', '.a4', '.c1', '.c2', '.c3', '.c4', '.hr2', '.dat', '.csv',
          '.sen', '.stg', '.dia', '.dhd', '.vhd', '.pck', '.ra1', '.ra2', '.ra3', '.ra4', '.whd', '.wad', '.wbd', '.nmea']:
    extensions.setdefault(e, 'raw-export.html#files')
for e in ['.wap', '.was', '.wcf']:
    extensions.setdefault(e, 'raw-export.html#files')
for e in ['.wdr', '.wds', '.wst', '.wft']:
    extensions.setdefault(e, 'processed-export.html#files')

kw = []
def add(name, ref, ident=None):
    kw.append((name, ref, ident))
for sec, cid, text, prompt in commands:
    add(name_of(text), 'commands.html#c%d' % cid, 'command.%d' % cid)
    for alt in menu_names.get(cid, []):
        add(alt, 'commands.html#c%d' % cid)
for name, ident, ref in topics:
    add(name, ref, ident)
for d in (subjects, quantities, extensions):
    for name, ref in d.items():
        add(name, ref)
files = sorted(f for f in os.listdir(help_dir) if f.endswith('.html') or f.endswith('.css'))

def section_xml(ref, title, subs, indent):
    pad = ' ' * indent
    if not subs:
        return ['%s<section title="%s" ref="%s"/>' % (pad, html.escape(title), ref)]
    lines = ['%s<section title="%s" ref="%s">' % (pad, html.escape(title), ref)]
    for r, t in subs:
        lines.append('%s  <section title="%s" ref="%s"/>' % (pad, html.escape(t), r))
    lines.append('%s</section>' % pad)
    return lines

q = ['<?xml version="1.0" encoding="UTF-8"?>',
     '<!-- The program\'s help: table of contents, keywords (every command by name and topic identifier, every window',
     '     and dialog kind by topic identifier, the file extensions, the quantities and the main subjects) and pages.',
     '     The topic identifiers are the ones the program asks for (app/helpsystem.cpp). -->',
     '<QtHelpProject version="1.0">',
     '  <namespace>org.quorel.kalvo</namespace>',
     '  <virtualFolder>doc</virtualFolder>',
     '  <filterSection>',
     '    <toc>',
     '      <section title="Kalvo Help" ref="index.html">']
for ref, title, subs in pages[1:]:
    q += section_xml(ref, title, subs, 8)
q += ['      </section>', '    </toc>', '    <keywords>']
for name, ref, ident in kw:
    if ident:
        q.append('      <keyword name="%s" id="%s" ref="%s"/>' % (html.escape(name, quote=True), ident, ref))
    else:
        q.append('      <keyword name="%s" ref="%s"/>' % (html.escape(name, quote=True), ref))
q += ['    </keywords>', '    <files>']
for f in files:
    q.append('      <file>%s</file>' % f)
q += ['    </files>', '  </filterSection>', '</QtHelpProject>']
open(os.path.join(help_dir, 'kalvo.qhp'), 'w').write('\n'.join(q) + '\n')
print(len(commands), 'commands', len(kw), 'keywords')
