#!/usr/bin/env bash
# Re-extracts the interface texts of the sources into po/tamblin.pot and
# merges the template into every language's catalogue. New texts arrive
# untranslated in de, fr, en_GB and es (translate them by hand); the Russian
# catalogue gets every new plain text as its own translation, since the
# Russian texts are the keys. A text that holds a count (wxPLURAL) has three
# Russian forms ("1 день", "2 дня", "5 дней") where the key has two, so its
# Russian entry arrives empty and is filled by hand as well. The report at
# the end counts what is left to do in each catalogue.
set -euo pipefail
cd "$(dirname "$0")/.."
pot=po/tamblin.pot
languages="de fr en_GB es ru"

mapfile -t sources < <(find source -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
xgettext --from-code=UTF-8 --language=C++ --keyword=_ --keyword=wxPLURAL:1,2 \
  --keyword=wxTRANSLATE --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
  --package-name=tamblin --msgid-bugs-address=tamblin -o "$pot" "${sources[@]}"
# A fixed creation date keeps the template and catalogues free of churn.
sed -i -e 's/^"POT-Creation-Date: .*\\n"$/"POT-Creation-Date: 2000-01-01 00:00+0000\\n"/' \
  -e 's/^"Content-Type: text\/plain; charset=CHARSET\\n"$/"Content-Type: text\/plain; charset=UTF-8\\n"/' "$pot"

for lang in $languages; do
  po="po/$lang.po"
  if [ ! -f "$po" ]; then
    plural="nplurals=2; plural=(n != 1);"
    [ "$lang" = fr ] && plural="nplurals=2; plural=(n > 1);"
    [ "$lang" = ru ] && plural="nplurals=3; plural=(n%10==1 \&\& n%100!=11 ? 0 : n%10>=2 \&\& n%10<=4 \&\& (n%100<10 || n%100>=20) ? 1 : 2);"
    sed -e "s/^\"Language: \\\\n\"$/\"Language: $lang\\\\n\"/" \
        -e "s/^\"Plural-Forms: .*$/\"Plural-Forms: $plural\\\\n\"/" \
        -e '/^#, fuzzy$/d' -e "1,5s/^# SOME DESCRIPTIVE TITLE.*/# Interface texts of the program, language $lang./" \
        -e '1,5{/^# Copyright\|^# This file is\|^# FIRST AUTHOR/d}' "$pot" > "$po"
  fi
  if [ "$lang" = ru ]; then
    msgmerge --quiet --no-fuzzy-matching --update --backup=none "$po" "$pot"
    msgen --no-wrap -o "$po.tmp" "$po" && mv "$po.tmp" "$po"
  else
    msgmerge --quiet --update --backup=none "$po" "$pot"
  fi
  msgattrib --no-obsolete --no-wrap -o "$po" "$po"
done

# The entries of a text with a count that lack one of their forms: msgfmt
# and msgattrib count an entry with one form filled as translated, and the
# program would show an empty text for the counts of a missing form.
empty_plural_forms() {
  msgattrib --no-obsolete --no-wrap "$1" | awk '
    function end_form() { if (open && empty) lacking = 1; open = 0 }
    function end_entry() { end_form(); if (plural && lacking) n++; plural = 0; lacking = 0 }
    /^$/ { end_entry(); next }
    /^msgid_plural / { plural = 1; next }
    /^msgstr\[[0-9]+\] / { end_form(); open = 1; empty = ($0 ~ /\] ""$/); next }
    /^"/ { if (open && $0 != "\"\"") empty = 0; next }
    { end_form() }
    END { end_entry(); print n + 0 }'
}

for lang in de fr en_GB es; do
  missing=$(msgattrib --untranslated --no-obsolete "po/$lang.po" 2>/dev/null | grep -c '^msgid "..*"' || true)
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete "po/$lang.po" 2>/dev/null | grep -c '^msgid "..*"' || true)
  echo "$lang: $missing untranslated, $fuzzy fuzzy; $(empty_plural_forms "po/$lang.po") texts with a count lack a form"
done
# A plain text that became a text with a count keeps its old translation in
# every form, marked fuzzy; the program does not use a fuzzy entry.
fuzzy=$(msgattrib --only-fuzzy --no-obsolete po/ru.po 2>/dev/null | grep -c '^msgid "..*"' || true)
echo "ru: $fuzzy fuzzy; $(empty_plural_forms po/ru.po) texts with a count lack a form (write the Russian forms by hand)"
