# Puts the manual page's Markdown together from its frame and the guide, so
# that the two cannot drift apart: the frame holds the manual's own parts
# (name, synopsis, section headings) and a line {{Heading}} wherever the body
# of the guide's "## Heading" goes. A heading the guide lacks stops the build.
# Tables become definition lists, which a manual page shows as tagged
# paragraphs (a table of long cells breaks up on a terminal).
#
#   awk -f manual_page.awk host_program.md stickweaver-host.1.md > page.md

FNR == NR {
    if ($0 ~ /^## /) {
        section = substr($0, 4)
        guide[section] = ""
    } else if ($0 ~ /^# /) {
        section = ""
    } else if (section != "") {
        guide[section] = guide[section] $0 "\n"
    }
    next
}

/^\{\{.*\}\}$/ {
    wanted = substr($0, 3, length($0) - 4)
    if (!(wanted in guide)) {
        printf "manual_page.awk: the guide has no section \"## %s\"\n", wanted > "/dev/stderr"
        failed = 1
        exit 1
    }
    printf "%s", asDefinitionLists(guide[wanted])
    next
}

{ print }

END {
    if (failed) {
        exit 1
    }
}

# Each row of a two-column table as "term", then ": description"; the header
# row and the rule below it go. A "|" escaped in a cell ("\|") is a "|".
function asDefinitionLists(text,    lines, count, i, line, out, inTable, cut) {
    count = split(text, lines, "\n")
    out = ""
    inTable = 0
    for (i = 1; i <= count; ++i) {
        line = lines[i]
        if (line !~ /^\|/) {
            inTable = 0
            out = out line (i < count ? "\n" : "")
            continue
        }
        if (!inTable || line ~ /^\|[-|: ]+\|$/) {
            inTable = 1
            continue
        }
        line = substr(line, 3, length(line) - 4)
        cut = index(line, " | ")
        out = out unescaped(substr(line, 1, cut - 1)) "\n: " unescaped(substr(line, cut + 3)) "\n\n"
    }
    return out
}

function unescaped(cell) {
    gsub(/\\\|/, "|", cell)
    return cell
}
