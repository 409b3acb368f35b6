#!/usr/bin/env bash
# Makes a program the user's handler of the sign-in scheme, so that the browser's redirect after
# sign-in comes back to it: a desktop entry in $XDG_DATA_HOME/applications and the default for
# x-scheme-handler/<scheme> in $XDG_CONFIG_HOME/mimeapps.list. Running it again changes nothing;
# no other entry of the user's is touched.
#   scripts/register-scheme-handler.sh PROGRAM [SCHEME]
set -euo pipefail

program=${1:?usage: register-scheme-handler.sh PROGRAM [SCHEME]}
# OAuthClient::callbackScheme
scheme=${2:-velmorix}
entry_id=ru.velmorix.Velmorix.Developer.desktop

case $program in
/*) ;;
*) program="$(pwd)/$program" ;;
esac
if [[ $program == *$'\n'* ]]; then
    echo "register-scheme-handler: a program path with a line break cannot go in a desktop entry" >&2
    exit 1
fi

# The program as one argument of an Exec line: quoted when it holds a reserved character; inside
# the quotes " ` $ \ take a backslash, every backslash is doubled again by the file's string
# escaping, and % is doubled as a field code.
exec_argument() {
    local path=$1 out="" c quote=0 i
    for ((i = 0; i < ${#path}; i++)); do
        c=${path:i:1}
        case $c in
        [[:space:]] | \" | \' | \\ | \> | \< | \~ | \| | \& | \; | \$ | \* | \? | \# | \( | \) | \`)
            quote=1 ;;
        esac
        case $c in
        \" | \` | \$) out+="\\\\$c" ;;
        \\) out+='\\\\\\\\' ;;
        %) out+='%%' ;;
        *) out+=$c ;;
        esac
    done
    if ((quote)); then
        printf '"%s"' "$out"
    else
        printf '%s' "$out"
    fi
}

# Writes $2 to $1 only when it differs, through a temporary file beside it.
write_if_changed() {
    local file=$1 contents=$2
    if [ -f "$file" ] && [ "$(cat "$file")" = "$contents" ]; then
        return
    fi
    mkdir -p "$(dirname "$file")"
    local temporary
    temporary=$(mktemp "$file.XXXXXX")
    printf '%s\n' "$contents" >"$temporary"
    chmod 0644 "$temporary"
    mv -f "$temporary" "$file"
}

data_home=${XDG_DATA_HOME:-$HOME/.local/share}
config_home=${XDG_CONFIG_HOME:-$HOME/.config}

write_if_changed "$data_home/applications/$entry_id" "[Desktop Entry]
Type=Application
Name=Velmorix (developer build)
Exec=$(exec_argument "$program") %u
Terminal=false
NoDisplay=true
MimeType=x-scheme-handler/$scheme;"

# The one key in [Default Applications] is set; every other line stays as it was.
mimeapps=$config_home/mimeapps.list
key="x-scheme-handler/$scheme"
current=""
[ -f "$mimeapps" ] && current=$(cat "$mimeapps")
updated=$(printf '%s\n' "$current" | awk -v key="$key" -v value="$entry_id" '
    function flush() { if (inDefaults && !done) { print key "=" value; done = 1 } }
    /^[ \t]*\[.*\][ \t]*$/ {
        flush()
        inDefaults = ($0 ~ /^[ \t]*\[Default Applications\][ \t]*$/)
        seen = seen || inDefaults
        print
        next
    }
    inDefaults && index($0, key "=") == 1 {
        if (!done) { print key "=" value; done = 1 }
        next
    }
    { print }
    END {
        flush()
        if (!seen) {
            if (NR > 0 && !(NR == 1 && $0 == "")) print ""
            print "[Default Applications]"
            print key "=" value
        }
    }')
# An empty file yields one empty line before the new group; drop it.
updated=$(printf '%s\n' "$updated" | sed '/./,$!d')
write_if_changed "$mimeapps" "$updated"
