#!/usr/bin/env python3
"""Checks the help sources and the compiled help files.

  check_help.py sources HELPDIR PROJECT.hhp [--topics FILE]...
      before compiling: every topic the programs name ("::/<path>" in a
      FILE) is a page of the project; every page of HELPDIR is in the
      project, has a title and text, and links only to files of the project;
      the project's default topic, contents and index exist and name only
      pages of the project.
  check_help.py chm FILE.chm [--topics FILE]...
      after compiling (with chmls): every named topic and the default topic
      are in the file, each with a title and text.
  check_help.py page FILE.htm
      a stand-alone page (the support page): a title, text, nothing remote.

Exit code 1 and one line per problem when something is wrong.
"""
import html
import os
import re
import subprocess
import sys
import tempfile

TOPIC = re.compile(r'"::/([^"]+)"')
LINK = re.compile(r'''(?:href|src)\s*=\s*["']([^"']+)["']''', re.I)
CSS_URL = re.compile(r'''url\(\s*["']?([^"')]+)''', re.I)
REMOTE = re.compile(r'^(?:[a-z][a-z0-9+.-]*:|//)', re.I)   # any scheme, or a network path
MIN_WORDS = 20


def named_topics(files):
    topics = []
    for f in files:
        with open(f, encoding='utf-8') as text:
            for t in TOPIC.findall(text.read()):
                if t not in topics:
                    topics.append(t)
    return topics


def read_project(path):
    """[OPTIONS] as a dict and [FILES] as a list, from a .hhp file."""
    options, files, section = {}, [], None
    with open(path, encoding='cp1252') as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith(';'):
                continue
            if line.startswith('['):
                section = line.upper()
            elif section == '[OPTIONS]' and '=' in line:
                k, _, v = line.partition('=')
                options[k.strip().lower()] = v.strip()
            elif section == '[FILES]':
                files.append(line.replace('\\', '/'))
    return options, files


def page_problems(name, text):
    """A page needs a title and some text of its own."""
    problems = []
    title = re.search(r'<title>(.*?)</title>', text, re.I | re.S)
    if not title or not title.group(1).strip():
        problems.append(f'{name}: no title')
    body = re.search(r'<body[^>]*>(.*)</body>', text, re.I | re.S)
    words = html.unescape(re.sub(r'<[^>]+>', ' ', body.group(1) if body else '')).split()
    if len(words) < MIN_WORDS:
        problems.append(f'{name}: too little text ({len(words)} words)')
    return problems


def links(text, css=False):
    found = CSS_URL.findall(text) if css else LINK.findall(text) + CSS_URL.findall(text)
    return [l for l in found if not l.startswith('#')]


def check_sources(helpdir, project, topic_files):
    problems = []
    options, files = read_project(project)
    listed = {f.lower() for f in files}
    on_disk = []
    for root, _, names in os.walk(helpdir):
        for n in names:
            if n.lower().endswith(('.htm', '.html', '.css')):
                on_disk.append(os.path.relpath(os.path.join(root, n), helpdir).replace(os.sep, '/'))
    for f in files:
        if not os.path.isfile(os.path.join(helpdir, f)):
            problems.append(f'{project}: lists {f}, which does not exist')
    for f in on_disk:
        if f.lower() not in listed:
            problems.append(f'{project}: {f} is not in [FILES]')
    for t in named_topics(topic_files):
        if t.lower() not in listed:
            problems.append(f'topic {t} is named by the program but missing from {os.path.basename(project)}')
    for key in ('default topic', 'contents file', 'index file'):
        if not options.get(key):
            problems.append(f'{project}: no "{key}"')
    if options.get('default topic', '').lower() not in listed:
        problems.append(f'{project}: default topic {options.get("default topic")} is not a page of the project')
    for key in ('contents file', 'index file'):
        path = os.path.join(helpdir, options.get(key, ''))
        if not os.path.isfile(path):
            problems.append(f'{project}: {key} {options.get(key)} does not exist')
            continue
        with open(path, encoding='cp1252') as f:
            for local in re.findall(r'name="Local"\s+value="([^"]+)"', f.read(), re.I):
                if local.lower() not in listed:
                    problems.append(f'{options[key]}: {local} is not a page of the project')
    for f in files:
        path = os.path.join(helpdir, f)
        if not os.path.isfile(path):
            continue
        with open(path, encoding='cp1252') as text:
            content = text.read()
        css = f.lower().endswith('.css')
        if not css:
            problems += page_problems(f, content)
        for l in links(content, css):
            if REMOTE.match(l):
                problems.append(f'{f}: links outside the help file: {l}')
                continue
            target = os.path.normpath(os.path.join(os.path.dirname(f), l.split('#')[0])).replace(os.sep, '/')
            if target.lower() not in listed:
                problems.append(f'{f}: link to {l}, which is not in the project')
    return problems


def chmls(*args):
    return subprocess.run(['chmls', *args], capture_output=True, text=True, errors='replace')


def check_chm(chm, topic_files):
    if not os.path.isfile(chm):
        return [f'{chm}: missing']
    listing = chmls('-n', 'list', chm)
    if listing.returncode != 0:
        return [f'{chm}: chmls cannot list it']
    inside = {l.strip().lstrip('/').lower() for l in listing.stdout.splitlines() if l.strip().startswith('/')}
    system = chmls('printsystem', chm).stdout
    default = re.search(r'Default topic from \[options\]\s*:(.*)', system)
    topics = named_topics(topic_files)
    problems = []
    if not default or not default.group(1).replace('\0', '').strip():
        problems.append(f'{chm}: no default topic')
    else:
        topics.append(default.group(1).replace('\0', '').strip())
    with tempfile.TemporaryDirectory() as tmp:
        for t in topics:
            if t.lower() not in inside:
                problems.append(f'{chm}: topic {t} is missing')
                continue
            out = os.path.join(tmp, 'page.htm')
            chmls('extract', chm, '/' + t, out)
            if not os.path.isfile(out):
                problems.append(f'{chm}: topic {t} cannot be read')
                continue
            with open(out, encoding='cp1252') as f:
                problems += [f'{chm}: {p}' for p in page_problems(t, f.read())]
            os.remove(out)
    return problems


def check_page(path):
    with open(path, encoding='cp1252') as f:
        text = f.read()
    problems = page_problems(os.path.basename(path), text)
    for l in links(text):
        if REMOTE.match(l) and not l.lower().startswith(('file:', 'mailto:')):
            problems.append(f'{path}: remote resource {l}')
    if re.search(r'@import|<(?:iframe|object|embed)\b', text, re.I):
        problems.append(f'{path}: imports or embeds another document')
    return problems


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    cmd, args = argv[1], argv[2:]
    topic_files = [args[i + 1] for i, a in enumerate(args) if a == '--topics']
    plain = [a for i, a in enumerate(args) if a != '--topics' and (i == 0 or args[i - 1] != '--topics')]
    if cmd == 'sources':
        problems = check_sources(plain[0], plain[1], topic_files)
    elif cmd == 'chm':
        problems = check_chm(plain[0], topic_files)
    elif cmd == 'page':
        problems = check_page(plain[0])
    else:
        raise SystemExit(__doc__)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
