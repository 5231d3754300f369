#pragma once
// What the batch benchmarks list and what they list it with: archives made
// by Python's zipfile, and the peers' commands (unzip -l, Python's zipfile
// in one process, the plain loop), each writing its listing to a file.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace quento::bench {

inline void Python(const std::string& script_path, const std::string& script,
                   const std::string& args) {
  std::ofstream(script_path) << script;
  if (std::system(("python3 '" + script_path + "' " + args).c_str()) != 0) {
    std::fprintf(stderr, "failed: python3 %s %s\n", script_path.c_str(), args.c_str());
    std::exit(1);
  }
}

// ARCHIVE with `members` stored members of 10 bytes (F0000000.TXT, ...).
inline void MakeStoredArchive(const std::string& work, const std::string& archive, int members) {
  Python(work + "/stored.py",
         "import os, sys, zipfile\n"
         "os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)\n"
         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
         "    for i in range(int(sys.argv[2])):\n"
         "        z.writestr('F%07d.TXT' % i, b'0123456789')\n",
         "'" + archive + "' " + std::to_string(members));
}

// ARCHIVE with `members` deflated members, each behind a data descriptor:
// Python's zipfile writing to a stream it cannot seek.
inline void MakeStreamedArchive(const std::string& work, const std::string& archive, int members) {
  Python(work + "/streamed.py",
         "import os, sys, zipfile\n"
         "class Stream:\n"
         "    def __init__(self, f): self.f = f\n"
         "    def write(self, b): return self.f.write(b)\n"
         "    def flush(self): self.f.flush()\n"
         "os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)\n"
         "with open(sys.argv[1], 'wb') as f:\n"
         "    with zipfile.ZipFile(Stream(f), 'w', zipfile.ZIP_DEFLATED) as z:\n"
         "        for i in range(int(sys.argv[2])):\n"
         "            z.writestr('F%07d.TXT' % i, b'0123456789' * 3)\n",
         "'" + archive + "' " + std::to_string(members));
}

// `directories` directories under ROOT (D0000, D0001, ...; or ROOT itself
// for 0), each with `archives` archives of 10 stored members.
inline void MakeArchives(const std::string& work, const std::string& root, int directories,
                         int archives) {
  Python(work + "/many.py",
         "import os, sys, zipfile\n"
         "root, dirs, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
         "for d in ([root] if dirs == 0 else ['%s/D%04d' % (root, d) for d in range(dirs)]):\n"
         "    os.makedirs(d, exist_ok=True)\n"
         "    for a in range(count):\n"
         "        with zipfile.ZipFile('%s/A%05d.ZIP' % (d, a), 'w') as z:\n"
         "            for i in range(10):\n"
         "                z.writestr('M%d.TXT' % i, b'0123456789')\n",
         "'" + root + "' " + std::to_string(directories) + " " + std::to_string(archives));
}

// Python's zipfile listing in one process: every archive named (or every
// *.zip of a directory, and with -r of every directory below it), one line
// per member with the same columns, into the file that comes first.
inline std::string WritePythonLister(const std::string& work) {
  const std::string path = work + "/zipfile_list.py";
  std::ofstream(path)
      << "import os, sys, zipfile\n"
         "METHODS = {0: 'Stored', 8: 'Deflated'}\n"
         "def archives(args, recursive):\n"
         "    for a in args:\n"
         "        if not os.path.isdir(a):\n"
         "            yield a\n"
         "            continue\n"
         "        for top, dirs, files in os.walk(a):\n"
         "            dirs[:] = sorted(d for d in dirs if not d.startswith('.')) if recursive "
         "else []\n"
         "            for f in sorted(files):\n"
         "                if f.lower().endswith('.zip'):\n"
         "                    yield os.path.join(top, f)\n"
         "out = open(sys.argv[1], 'w', encoding='cp437', errors='replace', newline='')\n"
         "recursive = sys.argv[2] == '-r'\n"
         "for k, path in enumerate(archives(sys.argv[3:], recursive), 1):\n"
         "    out.write('File #%d : %s\\r\\n' % (k, path))\n"
         "    with zipfile.ZipFile(path) as z:\n"
         "        for i in z.infolist():\n"
         "            name = i.filename.rsplit('/', 1)[-1][:12]\n"
         "            u, c = i.file_size, i.compress_size\n"
         "            ratio = 100 if u == 0 else round(c / u * 100)\n"
         "            y, m, d, hh, mm, ss = i.date_time\n"
         "            out.write('%-12s %8d %8d %3d%% %-9s %02d/%02d/%02d %02d:%02d\\r\\n' % (\n"
         "                name, u, c, ratio, METHODS.get(i.compress_type, 'Unknown'),\n"
         "                m, d, y - 1900, hh, mm))\n";
  return path;
}

inline std::string PythonListCommand(const std::string& lister, const std::string& out,
                                     bool recursive, const std::string& what) {
  return "exec python3 '" + lister + "' '" + out + "' " + (recursive ? "-r" : "-") + " " + what;
}

}  // namespace quento::bench
