#!/usr/bin/env python3
"""Generates the configuration tables' C++ code from schema files.

Usage: cfggen.py --out DIR --prefix INCLUDE/PREFIX [--namespace cfg] SCHEMA...

Every schema file is one group of declarations; the build passes all files of
a schema folder. Outputs, below DIR/PREFIX:
  Types.h            enumerations, records, rows and polymorphic families
  Tables.h           the table classes and the registry class Tables
  Json.h             JSON reading and writing of every type
  Types_<group>.cpp  readers, writers, debug text and link resolution
  Json_<group>.cpp   JSON of the group's types
  Tables.cpp         the registry's load order and link pass
  Codecs.cpp         per-entry JSON codecs for the pack tools
A file is rewritten only when its text changes.

Schema language (one declaration per line, '#' starts a comment; the lines of
an enumeration or a record are indented below it):

  enum Role.AttrType                     an enumeration, stored as an int
    NU = 0
    ZL = 1
  record item.Simple                     a record or row class
    Id int                               field: name, then type
    Num int
  record MallItemCfg
    ProductId string -> Mall.Product     a link: ProductId_Ref, the row of
                                         table "Mall.Product" with that key
  abstract PlotLockType                  a polymorphic family's base
  record PlotLockWeaponType : PlotLockType
    WeaponId int                         a subtype (type id, then its fields)
  interface item.IAddItem "App/Config/IAddItem.h"
  record item.Simple implements item.IAddItem(id=Id, num=Num)
                                         read-only views of fields through a
                                         hand-written interface
  table 34 item.Item : item.ItemCfg key ID
                                         registry entry 34 of the load order:
                                         registry key, row class, key field
  table 83 Vertical : VerticalDefine one the one-row table

Type words: int, long, float, bool, string, Vector2, Vector3, an enumeration,
a record, a polymorphic base, list<T> (or "list of T"), optional<T> (or
"optional T"). Names are given with their namespace below the root ("Role.
AddAttr"); a name without one is looked up in the declaring namespace, then
the root, then as a unique class name anywhere.
"""

import argparse
import os
import re
import sys

PRIMITIVES = {
    "int": ("std::int32_t", True),
    "long": ("std::int64_t", True),
    "float": ("float", True),
    "bool": ("bool", True),
    "string": ("std::string", False),
    "Vector2": ("::cfg::Vector2", False),
    "Vector3": ("::cfg::Vector3", False),
}

CPP_KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t char32_t class
compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype
default delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline
int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public
register reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch
template this thread_local throw true try typedef typeid typename union unsigned using virtual void volatile
wchar_t while xor xor_eq
""".split())

# Member names that the generated classes use themselves.
RESERVED_MEMBERS = {
    "Write", "Resolve", "TranslateText", "ToString", "GetTypeId", "Deserialize", "SchemaName",
    "MinEncodedSize", "kTypeId", "Data", "DataMap", "DataList", "Get", "GetOrDefault", "KeyOf",
    "RegistryKey", "EntryName", "AddRow", "GetRegistryKey",
}

IDENT = r"[A-Za-z_][A-Za-z0-9_]*"
QNAME = IDENT + r"(?:\." + IDENT + r")*"


class SchemaError(Exception):
    pass


def type_id(schema_name):
    h = 0
    data = schema_name.encode("utf-16-le")
    for i in range(0, len(data), 2):
        c = data[i] | (data[i + 1] << 8)
        h = (31 * h + c) & 0xFFFFFFFF
    return h - (1 << 32) if h >= (1 << 31) else h


def camel(name):
    """PascalCase field name to the camelCase of its private member."""
    m = re.match(r"^([A-Z]+)(.*)$", name)
    if not m:
        return name
    caps, rest = m.groups()
    if len(caps) > 1 and rest and rest[0].islower():
        return caps[:-1].lower() + caps[-1] + rest
    return caps.lower() + rest


# ---------------------------------------------------------------------------
# Model


class Loc:
    def __init__(self, path, line):
        self.path, self.line = path, line

    def __str__(self):
        return "%s:%d" % (self.path, self.line)


class TypeRef:
    """A parsed type word: kind is 'prim', 'name', 'list' or 'optional'."""

    def __init__(self, kind, name=None, inner=None):
        self.kind, self.name, self.inner = kind, name, inner
        self.decl = None  # resolved declaration for 'name'

    def __str__(self):
        if self.kind in ("prim", "name"):
            return self.name
        return "%s<%s>" % (self.kind, self.inner)


class Decl:
    def __init__(self, kind, qname, loc, group):
        self.kind = kind  # 'enum', 'record', 'abstract', 'interface'
        self.qname = qname
        parts = qname.split(".")
        self.name = parts[-1]
        self.ns = parts[:-1]
        self.loc = loc
        self.group = group
        # enum
        self.members = []
        # record
        self.fields = []
        self.base_name = None
        self.base = None
        self.implements = []  # (iface name, [(view, field)])
        self.subtypes = []
        # interface
        self.header = None


class Field:
    def __init__(self, name, type_ref, link, loc):
        self.name, self.type, self.link, self.loc = name, type_ref, link, loc
        self.link_table = None


class Table:
    def __init__(self, order, key, row_name, key_field, loc, group):
        self.order, self.registry_key, self.row_name, self.key_field = order, key, row_name, key_field
        self.loc, self.group = loc, group
        parts = key.split(".")
        self.name = parts[-1]
        self.ns = parts[:-1]
        self.row = None
        self.entry = key.lower().replace(".", "_")

    @property
    def one_row(self):
        return self.key_field is None


# ---------------------------------------------------------------------------
# Parsing


def strip_comment(line):
    out, quoted = [], False
    for ch in line:
        if ch == '"':
            quoted = not quoted
        if ch == "#" and not quoted:
            break
        out.append(ch)
    return "".join(out).rstrip()


def parse_type(text, loc):
    tokens = re.findall(r"<|>|" + QNAME, text)
    if "".join(tokens).replace(" ", "") != re.sub(r"\s+", "", text):
        raise SchemaError("%s: cannot read the type \"%s\"" % (loc, text))
    pos = [0]

    def peek():
        return tokens[pos[0]] if pos[0] < len(tokens) else None

    def take():
        t = peek()
        if t is None:
            raise SchemaError("%s: the type \"%s\" ends too early" % (loc, text))
        pos[0] += 1
        return t

    def one():
        t = take()
        if t in ("list", "optional"):
            if peek() == "<":
                take()
                inner = one()
                if take() != ">":
                    raise SchemaError("%s: expected '>' in \"%s\"" % (loc, text))
            else:
                if t == "list" and take() != "of":
                    raise SchemaError("%s: write list<T> or \"list of T\" in \"%s\"" % (loc, text))
                inner = one()
            return TypeRef(t, inner=inner)
        if t in ("<", ">", "of"):
            raise SchemaError("%s: unexpected '%s' in \"%s\"" % (loc, t, text))
        if t in PRIMITIVES:
            return TypeRef("prim", name=t)
        return TypeRef("name", name=t)

    result = one()
    if peek() is not None:
        raise SchemaError("%s: unexpected '%s' after the type in \"%s\"" % (loc, peek(), text))
    return result


class Schema:
    def __init__(self):
        self.decls = {}  # qname -> Decl
        self.order = []  # declarations in file order
        self.tables = []
        self.groups = []

    def add(self, decl):
        if decl.qname in self.decls:
            raise SchemaError("%s: %s is declared twice (first at %s)" % (decl.loc, decl.qname,
                                                                          self.decls[decl.qname].loc))
        self.decls[decl.qname] = decl
        self.order.append(decl)

    def parse_file(self, path):
        group = os.path.splitext(os.path.basename(path))[0]
        if not re.match(r"^[A-Za-z0-9_]+$", group):
            raise SchemaError("%s: schema file names may hold only letters, digits and '_'" % path)
        self.groups.append(group)
        current = None
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                loc = Loc(path, number)
                line = strip_comment(raw.rstrip("\n"))
                if not line.strip():
                    continue
                if line[0] in " \t":
                    if current is None:
                        raise SchemaError("%s: an indented line belongs under an enum or a record" % loc)
                    self.parse_member(current, line.strip(), loc)
                    continue
                current = self.parse_top(line.strip(), loc, group)

    def parse_top(self, line, loc, group):
        m = re.match(r"^enum\s+(" + QNAME + r")$", line)
        if m:
            d = Decl("enum", m.group(1), loc, group)
            self.add(d)
            return d
        m = re.match(r"^abstract\s+(" + QNAME + r")$", line)
        if m:
            d = Decl("abstract", m.group(1), loc, group)
            self.add(d)
            return d
        m = re.match(r"^interface\s+(" + QNAME + r')\s+"([^"]+)"$', line)
        if m:
            d = Decl("interface", m.group(1), loc, group)
            d.header = m.group(2)
            self.add(d)
            return None
        m = re.match(r"^record\s+(" + QNAME + r")(?:\s*:\s*(" + QNAME + r"))?((?:\s+implements\s+" + QNAME +
                     r"\s*\([^)]*\))*)$", line)
        if m:
            d = Decl("record", m.group(1), loc, group)
            d.base_name = m.group(2)
            for iface, views in re.findall(r"implements\s+(" + QNAME + r")\s*\(([^)]*)\)", m.group(3) or ""):
                pairs = []
                for item in [v.strip() for v in views.split(",") if v.strip()]:
                    vm = re.match(r"^(" + IDENT + r")\s*=\s*(" + IDENT + r")$", item)
                    if not vm:
                        raise SchemaError("%s: write interface views as view=Field, not \"%s\"" % (loc, item))
                    pairs.append((vm.group(1), vm.group(2)))
                d.implements.append((iface, pairs))
            self.add(d)
            return d
        m = re.match(r"^table\s+(\d+)\s+(" + QNAME + r")\s*:\s*(" + QNAME + r")\s+(?:key\s+(" + IDENT +
                     r")|(one))$", line)
        if m:
            t = Table(int(m.group(1)), m.group(2), m.group(3), m.group(4), loc, group)
            self.tables.append(t)
            return None
        raise SchemaError("%s: cannot read \"%s\"" % (loc, line))

    def parse_member(self, decl, line, loc):
        if decl.kind == "enum":
            m = re.match(r"^(" + IDENT + r")\s*=\s*(-?(?:0x[0-9A-Fa-f]+|\d+))$", line)
            if not m:
                raise SchemaError("%s: an enumeration member is NAME = NUMBER, not \"%s\"" % (loc, line))
            value = int(m.group(2), 0)
            if not -(1 << 31) <= value < (1 << 31):
                raise SchemaError("%s: %s does not fit in an int" % (loc, m.group(2)))
            decl.members.append((m.group(1), value, loc))
            return
        if decl.kind != "record":
            raise SchemaError("%s: %s %s takes no indented lines" % (loc, decl.kind, decl.qname))
        m = re.match(r"^(" + IDENT + r")\s+(.+?)(?:\s*->\s*(" + QNAME + r"))?$", line)
        if not m:
            raise SchemaError("%s: a field is NAME TYPE [-> TABLE], not \"%s\"" % (loc, line))
        decl.fields.append(Field(m.group(1), parse_type(m.group(2), loc), m.group(3), loc))

    # ---- resolution and checks ------------------------------------------

    def lookup(self, name, context_ns, loc, kinds):
        if "." in name:
            candidates = [self.decls[name]] if name in self.decls else []
        else:
            local = ".".join(context_ns + [name])
            if context_ns and local in self.decls and self.decls[local].kind in kinds:
                candidates = [self.decls[local]]
            elif name in self.decls and self.decls[name].kind in kinds:
                candidates = [self.decls[name]]
            else:
                candidates = [d for d in self.decls.values() if d.name == name]
        candidates = [d for d in candidates if d.kind in kinds]
        if not candidates:
            raise SchemaError("%s: no %s named %s" % (loc, " or ".join(sorted(kinds)), name))
        if len(candidates) > 1:
            raise SchemaError("%s: %s is ambiguous: %s" % (loc, name, ", ".join(sorted(d.qname for d in candidates))))
        return candidates[0]

    def resolve_type(self, t, context_ns, loc):
        if t.kind == "name":
            t.decl = self.lookup(t.name, context_ns, loc, {"enum", "record", "abstract"})
            if t.decl.kind == "record" and t.decl.base_name:
                raise SchemaError("%s: %s is a subtype; use its base %s as the field's type" %
                                  (loc, t.decl.qname, t.decl.base.qname if t.decl.base else t.decl.base_name))
        elif t.kind in ("list", "optional"):
            self.resolve_type(t.inner, context_ns, loc)

    def check(self):
        for d in self.order:
            if d.kind == "enum":
                seen_names, seen_values = {}, {}
                if not d.members:
                    raise SchemaError("%s: enumeration %s has no members" % (d.loc, d.qname))
                for name, value, loc in d.members:
                    if name in seen_names:
                        raise SchemaError("%s: %s.%s is given twice" % (loc, d.qname, name))
                    if value in seen_values:
                        raise SchemaError("%s: %s.%s repeats the value of %s" % (loc, d.qname, name,
                                                                                 seen_values[value]))
                    if name in CPP_KEYWORDS:
                        raise SchemaError("%s: %s cannot be a member name" % (loc, name))
                    seen_names[name], seen_values[value] = True, name
        for d in self.order:
            if d.kind != "record":
                continue
            if d.base_name:
                d.base = self.lookup(d.base_name, d.ns, d.loc, {"abstract"})
                d.base.subtypes.append(d)
            for iface, views in d.implements:
                idecl = self.lookup(iface, d.ns, d.loc, {"interface"})
                field_names = {f.name for f in d.fields}
                for view, field in views:
                    if field not in field_names:
                        raise SchemaError("%s: %s has no field %s for the view %s" % (d.loc, d.qname, field, view))
            names = set()
            members = set()
            all_names = {f.name for f in d.fields}
            for f in d.fields:
                if f.name.startswith("Set") and f.name[3:] in all_names:
                    raise SchemaError("%s: field %s would collide with the setter of %s" % (f.loc, f.name, f.name[3:]))
                if f.name in names:
                    raise SchemaError("%s: field %s of %s is declared twice" % (f.loc, f.name, d.qname))
                names.add(f.name)
                if f.name in CPP_KEYWORDS or f.name in RESERVED_MEMBERS or f.name.startswith("Key_"):
                    raise SchemaError("%s: %s cannot be a field name" % (f.loc, f.name))
                for member in [camel(f.name)] + ([camel(f.name) + "_Ref"] if f.link else []):
                    if member in members:
                        raise SchemaError("%s: field %s of %s collides with another field's member name" %
                                          (f.loc, f.name, d.qname))
                    members.add(member)
                self.resolve_type(f.type, d.ns, f.loc)
                if f.link and f.name + "_Ref" in names:
                    raise SchemaError("%s: %s_Ref is both a link and a field" % (f.loc, f.name))
        for d in self.order:
            if d.kind == "abstract" and not d.subtypes:
                raise SchemaError("%s: polymorphic base %s has no subtypes" % (d.loc, d.qname))
            if d.kind == "abstract":
                ids = {}
                for s in d.subtypes:
                    i = type_id(s.qname)
                    if i in ids:
                        raise SchemaError("%s: %s and %s share the type id %d" % (s.loc, s.qname, ids[i], i))
                    ids[i] = s.qname
        # tables
        by_key, by_entry, by_prop, by_order = {}, {}, {}, {}
        for t in self.tables:
            for seen, value, what in ((by_key, t.registry_key, "registry key"), (by_entry, t.entry, "pack entry"),
                                      (by_prop, t.name, "registry property"), (by_order, t.order, "load order")):
                if value in seen:
                    raise SchemaError("%s: %s %s is taken (at %s)" % (t.loc, what, value, seen[value].loc))
                seen[value] = t
            if t.registry_key in self.decls:
                raise SchemaError("%s: table %s has the name of a declared type" % (t.loc, t.registry_key))
            t.row = self.lookup(t.row_name, t.ns, t.loc, {"record"})
            if t.row.base:
                raise SchemaError("%s: a subtype cannot be a row class" % t.loc)
            if t.key_field:
                kf = [f for f in t.row.fields if f.name == t.key_field]
                if not kf:
                    raise SchemaError("%s: row class %s has no key field %s" % (t.loc, t.row.qname, t.key_field))
                if kf[0].type.kind != "prim" or kf[0].type.name not in ("int", "string"):
                    raise SchemaError("%s: key field %s must be an int or a string" % (t.loc, t.key_field))
        orders = sorted(by_order)
        if orders != list(range(1, len(orders) + 1)):
            raise SchemaError("the tables' load order numbers must run 1..%d without gaps; they are %s" %
                              (len(orders), orders))
        self.tables.sort(key=lambda t: t.order)
        namespaces = set()
        for d in self.decls.values():
            for i in range(1, len(d.ns) + 1):
                namespaces.add(".".join(d.ns[:i]))
        for t in self.tables:
            for i in range(1, len(t.ns) + 1):
                namespaces.add(".".join(t.ns[:i]))
        for qn in list(self.decls) + [t.registry_key for t in self.tables]:
            if qn in namespaces:
                raise SchemaError("%s is both a class and a namespace" % qn)
        # links
        for d in self.order:
            if d.kind != "record":
                continue
            for f in d.fields:
                if not f.link:
                    continue
                if f.link not in by_key:
                    raise SchemaError("%s: the link of %s names no table %s" % (f.loc, f.name, f.link))
                target = by_key[f.link]
                if target.one_row:
                    raise SchemaError("%s: a link cannot point into the one-row table" % f.loc)
                key_type = [x for x in target.row.fields if x.name == target.key_field][0].type.name
                if f.type.kind != "prim" or f.type.name != key_type:
                    raise SchemaError("%s: link field %s must be %s like the key of %s" %
                                      (f.loc, f.name, "an int" if key_type == "int" else "a string", f.link))
                f.link_table = target
        self.sorted_records = self.topo_records()
        self.check_no_nesting_cycles()

    def check_no_nesting_cycles(self):
        """No type may contain itself, even through lists, optionals or
        polymorphic values: a pack could then nest values without bound."""

        def contained(t):
            if t.kind == "name":
                if t.decl.kind == "record":
                    yield t.decl
                elif t.decl.kind == "abstract":
                    yield from t.decl.subtypes
            elif t.kind in ("list", "optional"):
                yield from contained(t.inner)

        state = {}

        def visit(d, chain):
            if state.get(d.qname) == "done":
                return
            if state.get(d.qname) == "busy":
                raise SchemaError("%s: %s can contain itself (%s); nested values would have no bound" %
                                  (d.loc, d.qname, " -> ".join(chain + [d.qname])))
            state[d.qname] = "busy"
            for f in d.fields:
                for inner in contained(f.type):
                    visit(inner, chain + [d.qname])
            state[d.qname] = "done"

        for d in self.order:
            if d.kind == "record":
                visit(d, [])

    def topo_records(self):
        records = [d for d in self.order if d.kind == "record"]
        state, out = {}, []

        def deps(t):
            if t.kind == "name" and t.decl.kind == "record":
                yield t.decl
            elif t.kind in ("list", "optional"):
                yield from deps(t.inner)

        def visit(d, chain):
            s = state.get(d.qname)
            if s == "done":
                return
            if s == "busy":
                raise SchemaError("%s: records hold each other by value: %s" %
                                  (d.loc, " -> ".join(chain + [d.qname])))
            state[d.qname] = "busy"
            for f in d.fields:
                for dep in deps(f.type):
                    visit(dep, chain + [d.qname])
            state[d.qname] = "done"
            out.append(d)

        for d in records:
            visit(d, [])
        return out


# ---------------------------------------------------------------------------
# C++ emission


class Emitter:
    def __init__(self, schema, root, prefix, sources):
        self.s, self.root, self.prefix, self.sources = schema, root, prefix, sources

    def cpp_name(self, d):
        return "::" + "::".join([self.root] + d.ns + [d.name])

    def cpp_ns(self, ns):
        return "::".join([self.root] + ns)

    def cpp_type(self, t):
        if t.kind == "prim":
            return PRIMITIVES[t.name][0]
        if t.kind == "list":
            return "std::vector<%s>" % self.cpp_type(t.inner)
        if t.kind == "optional":
            return "std::optional<%s>" % self.cpp_type(t.inner)
        d = t.decl
        if d.kind == "abstract":
            return "std::shared_ptr<%s>" % self.cpp_name(d)
        return self.cpp_name(d)

    def min_size(self, t):
        """Fewest bytes a value of type t takes in the pack."""
        if t.kind == "prim":
            return {"float": 4, "Vector2": 8, "Vector3": 12}.get(t.name, 1)
        if t.kind in ("list", "optional"):
            return 1
        if t.decl.kind == "record":
            return self.min_size_of_record(t.decl)
        return 1  # an enumeration's int, a polymorphic value's type id

    def min_size_of_record(self, d):
        return sum(self.min_size(f.type) for f in d.fields)

    @staticmethod
    def by_value(t):
        if t.kind == "prim":
            return PRIMITIVES[t.name][1]
        return t.kind == "name" and t.decl.kind == "enum"

    @staticmethod
    def holds_records(t):
        if t.kind == "name":
            return t.decl.kind in ("record", "abstract")
        if t.kind in ("list", "optional"):
            return Emitter.holds_records(t.inner)
        return False

    def header(self, what):
        return ("// Generated by cfggen.py from the configuration schema; do not edit.\n"
                "// %s\n" % what)

    # ---- Types.h ---------------------------------------------------------

    def types_h(self):
        s = self.s
        out = [self.header("Enumerations, records, rows and polymorphic families."), "#pragma once\n"]
        out.append("#include <cstdint>\n#include <memory>\n#include <optional>\n#include <string>\n"
                   "#include <string_view>\n#include <vector>\n\n")
        out.append('#include "App/Config/Codec.h"\n#include "App/Config/ConfigReader.h"\n'
                   '#include "App/Config/ConfigTypes.h"\n#include "App/Config/ConfigWriter.h"\n'
                   '#include "App/Config/RecordBase.h"\n#include "App/Config/Table.h"\n'
                   '#include "App/Config/TypeId.h"\n')
        headers = sorted({d.header for d in s.order if d.kind == "interface"})
        for h in headers:
            out.append('#include "%s"\n' % h)
        out.append("\n")
        # forward declarations
        by_ns = {}
        for d in s.order:
            if d.kind in ("record", "abstract"):
                by_ns.setdefault(tuple(d.ns), []).append(d)
        for ns in sorted(by_ns):
            out.append("namespace %s {\n" % self.cpp_ns(list(ns)))
            for d in by_ns[ns]:
                out.append("class %s;\n" % d.name)
            out.append("}  // namespace %s\n" % self.cpp_ns(list(ns)))
        out.append("\n")
        for d in s.order:
            if d.kind == "enum":
                out.append(self.enum_decl(d))
        for d in s.order:
            if d.kind == "abstract":
                out.append(self.abstract_decl(d))
        for d in s.sorted_records:
            out.append(self.record_decl(d))
        out.append("// The table storage of each row class, compiled once beside the row class.\n")
        for b in self.table_bases():
            out.append("extern template class %s;\n" % b)
        return "".join(out)

    def open_ns(self, ns):
        return "namespace %s {\n\n" % self.cpp_ns(ns)

    def close_ns(self, ns):
        return "}  // namespace %s\n\n" % self.cpp_ns(ns)

    def enum_decl(self, d):
        out = [self.open_ns(d.ns)]
        out.append("// %s (stored as an int)\n" % d.qname)
        out.append("enum class %s : std::int32_t {\n" % d.name)
        for name, value, _ in d.members:
            out.append("  %s = %d,\n" % (name, value))
        out.append("};\n\n")
        out.append("// The member's name, or null for a value without one.\n")
        out.append("const char* EnumName(%s value);\n" % self.cpp_name(d))
        out.append("// The member named `name`; false when there is none.\n")
        out.append("bool TryParse(std::string_view name, %s& value);\n\n" % self.cpp_name(d))
        out.append(self.close_ns(d.ns))
        return "".join(out)

    def abstract_decl(self, d):
        n = d.name
        out = [self.open_ns(d.ns)]
        subs = ", ".join(x.qname for x in d.subtypes)
        out.append("// Polymorphic %s: a subtype's type id, then its fields (%s).\n" % (d.qname, subs))
        out.append("class %s : public ::cfg::RecordBase {\n public:\n" % n)
        out.append('  static constexpr std::string_view SchemaName = "%s";\n' % d.qname)
        out.append("  // Reads a type id and the matching subtype; PackFormatError for an id\n"
                   "  // that no subtype has.\n")
        out.append("  static std::shared_ptr<%s> Deserialize(::cfg::ConfigReader& _buf);\n" % self.cpp_name(d))
        out.append("  static std::shared_ptr<%s> Deserialize%s(::cfg::ConfigReader& _buf) { return Deserialize(_buf); }\n"
                   % (self.cpp_name(d), n))
        out.append("  virtual void Resolve(const ::cfg::TableMap&) {}\n")
        out.append("  virtual void TranslateText(const ::cfg::Translator&) {}\n")
        out.append("  // The subtype's fields (its type id is written by the caller).\n")
        out.append("  virtual void Write(::cfg::ConfigWriter& _out) const = 0;\n")
        out.append("};\n\n")
        out.append(self.close_ns(d.ns))
        return "".join(out)

    def record_decl(self, d):
        n = d.name
        full = self.cpp_name(d)
        sub = d.base is not None
        bases = ["public " + (self.cpp_name(d.base) if sub else "::cfg::RecordBase")]
        for iface, _ in d.implements:
            bases.append("public " + self.cpp_name(self.s.lookup(iface, d.ns, d.loc, {"interface"})))
        out = [self.open_ns(d.ns)]
        role = "subtype of %s" % d.base.qname if sub else "record"
        out.append("// %s (%s, type id %d)\n" % (d.qname, role, type_id(d.qname)))
        out.append("class %s final : %s {\n public:\n" % (n, ", ".join(bases)))
        out.append("  static constexpr std::int32_t kTypeId = ::cfg::TypeIdOf(u\"%s\");\n" % d.qname)
        out.append('  static constexpr std::string_view SchemaName = "%s";\n' % d.qname)
        mins = self.min_size_of_record(d)
        out.append("  // Fewest bytes a value can take in the pack.\n")
        out.append("  static constexpr std::size_t MinEncodedSize = %d;\n\n" % mins)
        out.append("  %s() = default;\n" % n)
        out.append("  explicit %s(::cfg::ConfigReader& _buf);\n" % n)
        out.append("  static std::shared_ptr<%s> Deserialize%s(::cfg::ConfigReader& _buf);\n\n" % (full, n))
        ov = " override" if sub else ""
        out.append("  void Write(::cfg::ConfigWriter& _out) const%s;\n" % ov)
        out.append("  std::int32_t GetTypeId() const override { return kTypeId; }\n")
        out.append("  void Resolve(const ::cfg::TableMap& _tables)%s;\n" % ov)
        out.append("  void TranslateText(const ::cfg::Translator& translator)%s;\n" % ov)
        out.append("  std::string ToString() const override;\n")
        for f in d.fields:
            t = self.cpp_type(f.type)
            m = "_" + camel(f.name)
            out.append("\n  // %s: %s\n" % (f.name, f.type))
            if self.by_value(f.type):
                out.append("  %s %s() const { return %s; }\n" % (t, f.name, m))
                out.append("  void Set%s(%s value) { %s = value; }\n" % (f.name, t, m))
            else:
                out.append("  const %s& %s() const { return %s; }\n" % (t, f.name, m))
                out.append("  %s& %s() { return %s; }\n" % (t, f.name, m))
                out.append("  void Set%s(%s value) { %s = std::move(value); }\n" % (f.name, t, m))
            if f.link:
                rt = self.cpp_name(f.link_table.row)
                out.append("  // The %s row whose key is %s; null when there is none or before\n"
                           "  // the registry's link pass.\n" % (f.link_table.registry_key, f.name))
                out.append("  %s* %s_Ref() const { return %s_Ref; }\n" % (rt, f.name, m))
                out.append("  void Set%s_Ref(%s* value) { %s_Ref = value; }\n" % (f.name, rt, m))
        for iface, views in d.implements:
            out.append("\n  // %s: read-only views (the setters drop the value).\n" % iface)
            for view, field in views:
                f = [x for x in d.fields if x.name == field][0]
                t = self.cpp_type(f.type)
                out.append("  void Set%s(%s) override {}\n" % (view, t if self.by_value(f.type) else "const %s&" % t))
                out.append("  %s %s() const override { return _%s; }\n" %
                           (t if self.by_value(f.type) else "const %s&" % t, view, camel(field)))
        keys = []
        for t in self.s.tables:
            if t.row is d and t.key_field and t.key_field not in keys:
                keys.append(t.key_field)
        for k in keys:
            f = [x for x in d.fields if x.name == k][0]
            t = self.cpp_type(f.type)
            ret = t if self.by_value(f.type) else "const %s&" % t
            out.append("\n  // The key of the tables keyed by %s.\n" % k)
            out.append("  struct Key_%s {\n    static %s Of(const %s& row) { return row._%s; }\n  };\n" %
                       (k, ret, full, camel(k)))
        if d.fields:
            out.append("\n private:\n")
            for f in d.fields:
                init = "{}" if self.by_value(f.type) else ""
                out.append("  %s _%s%s;\n" % (self.cpp_type(f.type), camel(f.name), init))
            for f in d.fields:
                if f.link:
                    out.append("  %s* _%s_Ref = nullptr;\n" % (self.cpp_name(f.link_table.row), camel(f.name)))
        out.append("};\n\n")
        out.append(self.close_ns(d.ns))
        return "".join(out)

    # ---- Types_<group>.cpp -----------------------------------------------

    def types_cpp(self, group):
        s = self.s
        out = [self.header("Readers, writers, debug text and links of the group \"%s\"." % group)]
        out.append('#include "%s/Types.h"\n\n' % self.prefix)
        out.append('#include "App/Config/Codec.h"\n#include "App/Config/Polymorphic.h"\n'
                   '#include "App/Config/Table.h"\n\n')
        for d in s.order:
            if d.group != group:
                continue
            if d.kind == "enum":
                out.append(self.enum_defs(d))
            elif d.kind == "abstract":
                out.append(self.abstract_defs(d))
            elif d.kind == "record":
                out.append(self.record_defs(d))
        bases = self.table_bases(group)
        if bases:
            out.append("// The table storage of this group's row classes.\n")
            for b in bases:
                out.append("template class %s;\n" % b)
        return "".join(out)

    def enum_defs(self, d):
        full = self.cpp_name(d)
        out = [self.open_ns(d.ns)]
        out.append("const char* EnumName(%s value) {\n  switch (value) {\n" % full)
        for name, _, _ in d.members:
            out.append('    case %s::%s: return "%s";\n' % (full, name, name))
        out.append("  }\n  return nullptr;\n}\n\n")
        out.append("bool TryParse(std::string_view name, %s& value) {\n" % full)
        for name, _, _ in d.members:
            out.append('  if (name == "%s") {\n    value = %s::%s;\n    return true;\n  }\n' % (name, full, name))
        out.append("  return false;\n}\n\n")
        out.append(self.close_ns(d.ns))
        return "".join(out)

    def abstract_defs(self, d):
        full = self.cpp_name(d)
        out = [self.open_ns(d.ns)]
        subs = ", ".join(self.cpp_name(x) for x in d.subtypes)
        out.append("std::shared_ptr<%s> %s::Deserialize(::cfg::ConfigReader& _buf) {\n" % (full, d.name))
        out.append("  return ::cfg::DeserializePolymorphic<%s, %s>(_buf);\n}\n\n" % (full, subs))
        out.append(self.close_ns(d.ns))
        return "".join(out)

    def record_defs(self, d):
        n, full = d.name, self.cpp_name(d)
        out = [self.open_ns(d.ns)]
        if d.fields:
            out.append("%s::%s(::cfg::ConfigReader& _buf)\n" % (n, n))
            inits = ["_%s(::cfg::ReadValue<%s>(_buf))" % (camel(f.name), self.cpp_type(f.type)) for f in d.fields]
            out.append("    : " + ",\n      ".join(inits) + " {}\n\n")
        else:
            out.append("%s::%s(::cfg::ConfigReader&) {}\n\n" % (n, n))
        out.append("std::shared_ptr<%s> %s::Deserialize%s(::cfg::ConfigReader& _buf) {\n" % (full, n, n))
        out.append("  return std::make_shared<%s>(_buf);\n}\n\n" % full)
        if d.fields:
            out.append("void %s::Write(::cfg::ConfigWriter& _out) const {\n" % n)
            for f in d.fields:
                out.append("  ::cfg::WriteValue(_out, _%s);\n" % camel(f.name))
            out.append("}\n\n")
        else:
            out.append("void %s::Write(::cfg::ConfigWriter&) const {}\n\n" % n)
        walks = [f for f in d.fields if self.holds_records(f.type) or f.link]
        if walks:
            out.append("void %s::Resolve(const ::cfg::TableMap& _tables) {\n" % n)
            for f in d.fields:
                m = "_" + camel(f.name)
                if self.holds_records(f.type):
                    out.append("  ::cfg::ResolveValue(%s, _tables);\n" % m)
                if f.link:
                    tt = f.link_table
                    out.append("  {\n")
                    out.append('    static const std::string key("%s");\n' % tt.registry_key)
                    out.append("    auto* table = ::cfg::FindTable<%s>(_tables, key);\n" % self.table_base(tt))
                    out.append("    %s_Ref = table ? table->GetOrDefault(%s) : nullptr;\n" % (m, m))
                    out.append("  }\n")
            out.append("}\n\n")
        else:
            out.append("void %s::Resolve(const ::cfg::TableMap&) {}\n\n" % n)
        nested = [f for f in d.fields if self.holds_records(f.type)]
        if nested:
            out.append("void %s::TranslateText(const ::cfg::Translator& translator) {\n" % n)
            for f in nested:
                out.append("  ::cfg::TranslateValue(_%s, translator);\n" % camel(f.name))
            out.append("}\n\n")
        else:
            out.append("void %s::TranslateText(const ::cfg::Translator&) {}\n\n" % n)
        out.append("std::string %s::ToString() const {\n" % n)
        out.append('  std::string s = "{ ";\n')
        for f in d.fields:
            out.append('  s += "%s:";\n  ::cfg::AppendValue(s, _%s);\n  s += \',\';\n' % (f.name, camel(f.name)))
        out.append("  s += '}';\n  return s;\n}\n\n")
        out.append(self.close_ns(d.ns))
        return "".join(out)

    # ---- Tables.h / Tables.cpp ----------------------------------------------

    def key_type(self, row, key_field):
        kf = [f for f in row.fields if f.name == key_field][0]
        return self.cpp_type(kf.type)

    def table_base(self, t):
        """The template instantiation that holds the rows of table t."""
        row = self.cpp_name(t.row)
        if t.one_row:
            return "::cfg::OneRowTable<%s>" % row
        return "::cfg::KeyedTable<%s, %s, %s::Key_%s>" % (self.key_type(t.row, t.key_field), row, row, t.key_field)

    def table_bases(self, group=None):
        """Distinct table bases, in load order; those of one group's rows only when given."""
        seen, out = set(), []
        for t in self.s.tables:
            b = self.table_base(t)
            if b not in seen and (group is None or t.row.group == group):
                seen.add(b)
                out.append(b)
        return out

    def table_cpp_name(self, t):
        return "::" + "::".join([self.root] + t.ns + [t.name])

    def tables_h(self):
        s = self.s
        out = [self.header("The table classes and the registry Tables."), "#pragma once\n"]
        out.append("#include <array>\n#include <cstdint>\n#include <memory>\n#include <string>\n"
                   "#include <string_view>\n\n")
        out.append('#include "App/Config/Table.h"\n#include "%s/Types.h"\n\n' % self.prefix)
        for t in s.tables:
            row = self.cpp_name(t.row)
            out.append(self.open_ns(t.ns))
            out.append("// %d. Registry key \"%s\", pack entry \"%s\", row %s.\n" %
                       (t.order, t.registry_key, t.entry, t.row.qname))
            base = self.table_base(t)
            out.append("class %s final : public %s {\n public:\n" % (t.name, base))
            out.append('  static constexpr std::string_view RegistryKey = "%s";\n' % t.registry_key)
            out.append('  static constexpr std::string_view EntryName = "%s";\n\n' % t.entry)
            short = "OneRowTable" if t.one_row else "KeyedTable"
            out.append("  %s() : %s(RegistryKey) {}\n" % (t.name, short))
            out.append("  explicit %s(::cfg::ConfigReader& _buf) : %s(_buf, RegistryKey) {}\n" % (t.name, short))
            if t.one_row:
                out.append("  explicit %s(std::shared_ptr<%s> row) : OneRowTable(std::move(row), RegistryKey) {}\n" %
                           (t.name, row))
                for f in t.row.fields:
                    ft = self.cpp_type(f.type)
                    if self.by_value(f.type):
                        out.append("  %s %s() const { return Data().%s(); }\n" % (ft, f.name, f.name))
                    else:
                        out.append("  const %s& %s() const { return Data().%s(); }\n" % (ft, f.name, f.name))
            out.append("};\n\n")
            out.append(self.close_ns(t.ns))
        # registry
        out.append(self.open_ns([]))
        out.append("// Every table of the pack, read in load order and then linked.\n")
        out.append("class Tables {\n public:\n")
        out.append("  static constexpr std::size_t TableCount = %d;\n" % len(s.tables))
        out.append("  // Registry key, pack entry, property and mode of every table, in load order.\n")
        out.append("  static const std::array<::cfg::TableInfo, TableCount>& Registry();\n\n")
        out.append("  Tables() = default;\n  Tables(const Tables&) = delete;\n"
                   "  Tables& operator=(const Tables&) = delete;\n\n")
        out.append("  // Reads every table from its entry in load order (each property is set as\n"
                   "  // its table is read), then resolves every link. The first failure leaves\n"
                   "  // at once: later properties stay unset and no link is resolved.\n")
        out.append("  void Load(const ::cfg::EntryLoader& loader);\n")
        out.append("  // Calls each loaded table's TranslateText in load order.\n")
        out.append("  void TranslateText(const ::cfg::Translator& translator);\n")
        out.append("  // The table under `registryKey`, or null when it is unknown or not loaded.\n")
        out.append("  ::cfg::TableBase* TableByKey(std::string_view registryKey) const;\n")
        for t in s.tables:
            tn = self.table_cpp_name(t)
            out.append("\n  // %d. %s\n" % (t.order, t.registry_key))
            out.append("  %s& %s() const { return ::cfg::RequireTable(_%s); }\n" % (tn, t.name, camel(t.name)))
            out.append("  void Set%s(std::unique_ptr<%s> value) { _%s = std::move(value); }\n" %
                       (t.name, tn, camel(t.name)))
        out.append("\n private:\n")
        for t in s.tables:
            out.append("  std::unique_ptr<%s> _%s;\n" % (self.table_cpp_name(t), camel(t.name)))
        out.append("};\n\n")
        out.append(self.close_ns([]))
        return "".join(out)

    def tables_cpp(self):
        s = self.s
        out = [self.header("The registry's load order and link pass.")]
        out.append('#include "%s/Tables.h"\n\n' % self.prefix)
        out.append(self.open_ns([]))
        out.append("const std::array<::cfg::TableInfo, Tables::TableCount>& Tables::Registry() {\n")
        out.append("  static constexpr std::array<::cfg::TableInfo, TableCount> registry = {{\n")
        for t in s.tables:
            out.append('      {"%s", "%s", "%s", %s},\n' % (t.registry_key, t.entry, t.name,
                                                          "true" if t.one_row else "false"))
        out.append("  }};\n  return registry;\n}\n\n")
        out.append("void Tables::Load(const ::cfg::EntryLoader& loader) {\n")
        out.append("  ::cfg::TableMap tables;\n")
        for t in s.tables:
            out.append("  ::cfg::LoadTable(loader, tables, _%s);\n" % camel(t.name))
        for t in s.tables:
            out.append("  _%s->Resolve(tables);\n" % camel(t.name))
        out.append("}\n\n")
        out.append("void Tables::TranslateText(const ::cfg::Translator& translator) {\n")
        for t in s.tables:
            out.append("  if (_%s) _%s->TranslateText(translator);\n" % (camel(t.name), camel(t.name)))
        out.append("}\n\n")
        out.append("::cfg::TableBase* Tables::TableByKey(std::string_view registryKey) const {\n")
        for t in s.tables:
            out.append('  if (registryKey == "%s") return _%s.get();\n' % (t.registry_key, camel(t.name)))
        out.append("  return nullptr;\n}\n\n")
        out.append(self.close_ns([]))
        return "".join(out)

    # ---- Json.h / Json_<group>.cpp / Codecs.cpp -------------------------------

    def json_h(self):
        s = self.s
        out = [self.header("JSON reading and writing of every configuration type."), "#pragma once\n"]
        out.append("#include <memory>\n#include <span>\n\n")
        out.append('#include "App/Config/ConfigJson.h"\n#include "%s/Types.h"\n\n' % self.prefix)
        for d in s.order:
            if d.kind not in ("enum", "record", "abstract"):
                continue
            full = self.cpp_name(d)
            out.append("namespace %s {\n" % self.cpp_ns(d.ns))
            if d.kind == "enum":
                out.append("void ReadJson(const ::cfg::Json& _j, %s& _v, ::cfg::JsonContext& _ctx);\n" % full)
                out.append("::cfg::Json WriteJson(%s _v);\n" % full)
            elif d.kind == "abstract":
                out.append("void ReadJson(const ::cfg::Json& _j, std::shared_ptr<%s>& _v, ::cfg::JsonContext& _ctx);\n"
                           % full)
                out.append("::cfg::Json WriteJson(const std::shared_ptr<%s>& _v);\n" % full)
            else:
                out.append("void ReadJson(const ::cfg::Json& _j, %s& _v, ::cfg::JsonContext& _ctx);\n" % full)
                out.append("::cfg::Json WriteJson(const %s& _v);\n" % full)
            out.append("}  // namespace %s\n" % self.cpp_ns(d.ns))
        out.append("\n" + self.open_ns([]))
        out.append("// The JSON codec of every pack entry, in load order.\n")
        out.append("std::span<const ::cfg::EntryCodec> EntryCodecs();\n\n")
        out.append(self.close_ns([]))
        return "".join(out)

    def json_cpp(self, group):
        s = self.s
        out = [self.header("JSON of the group \"%s\"." % group)]
        out.append('#include "%s/Json.h"\n\n' % self.prefix)
        for d in s.order:
            if d.group != group or d.kind not in ("enum", "record", "abstract"):
                continue
            full = self.cpp_name(d)
            out.append(self.open_ns(d.ns))
            if d.kind == "enum":
                out.append("void ReadJson(const ::cfg::Json& _j, %s& _v, ::cfg::JsonContext& _ctx) {\n" % full)
                out.append('  ::cfg::ReadEnumJson(_j, _v, _ctx, "%s",\n' % d.qname)
                out.append("                      [](std::string_view name, %s& value) { return TryParse(name, value); });\n"
                           % full)
                out.append("}\n\n")
                out.append("::cfg::Json WriteJson(%s _v) {\n" % full)
                out.append("  if (const char* name = EnumName(_v)) return name;\n")
                out.append("  return static_cast<std::int32_t>(_v);\n}\n\n")
            elif d.kind == "abstract":
                names = ", ".join(x.qname for x in d.subtypes)
                out.append("void ReadJson(const ::cfg::Json& _j, std::shared_ptr<%s>& _v, ::cfg::JsonContext& _ctx) {\n"
                           % full)
                out.append("  if (!_j.is_object()) {\n")
                out.append('    _ctx.Fail("expected an object of %s, got " + ::cfg::JsonContext::Describe(_j));\n  }\n'
                           % d.qname)
                out.append('  const auto type = _j.find("$type");\n')
                out.append("  if (type == _j.end() || !type->is_string()) {\n")
                out.append('    _ctx.Fail("a %s needs a \\"$type\\" text naming its subtype (%s)");\n  }\n'
                           % (d.qname, names))
                out.append("  const std::string& name = type->get_ref<const std::string&>();\n")
                for i, x in enumerate(d.subtypes):
                    kw = "if" if i == 0 else "} else if"
                    out.append('  %s (name == "%s") {\n' % (kw, x.qname))
                    out.append("    auto value = std::make_shared<%s>();\n" % self.cpp_name(x))
                    out.append("    ReadJson(_j, *value, _ctx);\n    _v = std::move(value);\n")
                out.append("  } else {\n")
                out.append('    _ctx.Fail("\\"" + name + "\\" is not a subtype of %s (%s)");\n  }\n}\n\n' %
                           (d.qname, names))
                out.append("::cfg::Json WriteJson(const std::shared_ptr<%s>& _v) {\n" % full)
                out.append("  if (!_v) return nullptr;\n  switch (_v->GetTypeId()) {\n")
                for x in d.subtypes:
                    out.append("    case %s::kTypeId:\n      return WriteJson(static_cast<const %s&>(*_v));\n" %
                               (self.cpp_name(x), self.cpp_name(x)))
                out.append("  }\n  return nullptr;\n}\n\n")
            else:
                out.append("void ReadJson(const ::cfg::Json& _j, %s& _v, ::cfg::JsonContext& _ctx) {\n" % full)
                out.append("  if (!_j.is_object()) {\n")
                out.append('    _ctx.Fail("expected an object of %s, got " + ::cfg::JsonContext::Describe(_j));\n  }\n'
                           % d.qname)
                if not d.fields:
                    out.append("  (void)_v;\n")
                out.append("  for (auto it = _j.begin(); it != _j.end(); ++it) {\n")
                out.append("    const std::string& key = it.key();\n")
                first = True
                for f in d.fields:
                    kw = "if" if first else "} else if"
                    first = False
                    t = self.cpp_type(f.type)
                    out.append('    %s (key == "%s") {\n' % (kw, f.name))
                    out.append("      ::cfg::JsonContext::Scope scope(_ctx, key);\n")
                    out.append("      %s value{};\n" % t)
                    out.append("      ::cfg::JsonCodec<%s>::Read(*it, value, _ctx);\n" % t)
                    out.append("      _v.Set%s(std::move(value));\n" % f.name)
                if d.base:
                    kw = "if" if first else "} else if"
                    first = False
                    out.append('    %s (key == "$type") {\n' % kw)
                if first:
                    out.append("    _ctx.FailUnknownKey(key);\n")
                else:
                    out.append("    } else {\n      _ctx.FailUnknownKey(key);\n    }\n")
                out.append("  }\n}\n\n")
                out.append("::cfg::Json WriteJson(const %s& _v) {\n" % full)
                out.append("  ::cfg::Json j = ::cfg::Json::object();\n")
                if not d.fields and not d.base:
                    out.append("  (void)_v;\n")
                if d.base:
                    out.append('  j["$type"] = "%s";\n' % d.qname)
                    if not d.fields:
                        out.append("  (void)_v;\n")
                for f in d.fields:
                    out.append('  j["%s"] = ::cfg::JsonCodec<%s>::Write(_v.%s());\n' %
                               (f.name, self.cpp_type(f.type), f.name))
                out.append("  return j;\n}\n\n")
            out.append(self.close_ns(d.ns))
        return "".join(out)

    def codecs_cpp(self):
        s = self.s
        out = [self.header("The JSON codec of every pack entry.")]
        out.append('#include "%s/Json.h"\n#include "%s/Tables.h"\n\n' % (self.prefix, self.prefix))
        out.append(self.open_ns([]))
        out.append("std::span<const ::cfg::EntryCodec> EntryCodecs() {\n")
        out.append("  static const ::cfg::EntryCodec codecs[] = {\n")
        for t in s.tables:
            tn = self.table_cpp_name(t)
            if t.one_row:
                out.append('      {"%s", "%s", true, &::cfg::OneRowTableToJson<%s>, &::cfg::OneRowTableFromJson<%s>},\n'
                           % (t.entry, t.registry_key, tn, tn))
            else:
                out.append('      {"%s", "%s", false, &::cfg::KeyedTableToJson<%s>, &::cfg::KeyedTableFromJson<%s>},\n'
                           % (t.entry, t.registry_key, tn, tn))
        out.append("  };\n  return codecs;\n}\n\n")
        out.append(self.close_ns([]))
        return "".join(out)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    ap = argparse.ArgumentParser(description="Generates configuration table code from schema files.")
    ap.add_argument("--out", required=True, help="output root folder")
    ap.add_argument("--prefix", required=True, help="include prefix of the generated headers")
    ap.add_argument("--namespace", default="cfg", help="root C++ namespace of the generated types")
    ap.add_argument("schemas", nargs="+")
    args = ap.parse_args(argv)
    if not re.match("^" + IDENT + "$", args.namespace):
        raise SchemaError("bad namespace %s" % args.namespace)
    schema = Schema()
    sources = sorted(args.schemas, key=os.path.basename)
    for path in sources:
        schema.parse_file(path)
    if len(set(schema.groups)) != len(schema.groups):
        raise SchemaError("two schema files share a name")
    schema.check()
    if not schema.tables:
        raise SchemaError("the schema declares no table")
    e = Emitter(schema, args.namespace, args.prefix.strip("/"), sources)
    base = os.path.join(args.out, args.prefix.strip("/"))
    files = {"Types.h": e.types_h(), "Tables.h": e.tables_h(), "Json.h": e.json_h(), "Tables.cpp": e.tables_cpp(),
             "Codecs.cpp": e.codecs_cpp()}
    for g in schema.groups:
        files["Types_%s.cpp" % g] = e.types_cpp(g)
        files["Json_%s.cpp" % g] = e.json_cpp(g)
    for name, text in files.items():
        write_if_changed(os.path.join(base, name), text)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except SchemaError as err:
        sys.stderr.write("cfggen: error: %s\n" % err)
        sys.exit(1)
