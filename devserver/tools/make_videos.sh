#!/usr/bin/env bash
# Makes the concept videos of the sample syllabus: one short WebM (VP8) per
# topic, named as the concepts name it (<topic-slug>.webm), 4 seconds of
# slowly moving colour in the subject's colours with the topic's name.
#
#   devserver/tools/make_videos.sh [--force] [SYLLABUS_DIR] [VIDEO_DIR]
#
# Run by hand after adding topics (it needs ffmpeg: apt-get install ffmpeg);
# the videos are committed, so building and testing never need ffmpeg.
# Existing videos are kept unless --force is given.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
force=0
if [ "${1:-}" = "--force" ]; then force=1; shift; fi
syllabus="${1:-$here/syllabus}"
videos="${2:-$here/assets/videos}"
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed: apt-get install ffmpeg" >&2; exit 1; }
mkdir -p "$videos"

# fontconfig finds the fonts (Debian: fonts-dejavu-core, fonts-noto-core).
latin_font="$(fc-match -f '%{file}' 'DejaVu Sans:bold')"
devanagari_font="$(fc-match -f '%{file}' 'Noto Sans Devanagari:bold')"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One line per video: file, subject slug, font size, script ("latin",
# "devanagari", or "none" when drawtext cannot draw it), then the title's lines.
python3 - "$syllabus" > "$work/list.tsv" <<'EOF'
import glob, json, os, sys
seen = {}
for path in sorted(glob.glob(os.path.join(sys.argv[1], "chapters", "*", "*.json"))):
    chapter = json.load(open(path, encoding="utf-8"))
    for topic in chapter.get("topic", []):
        for concept in topic.get("concept", []):
            video = concept.get("video", "")
            if video and video not in seen:
                seen[video] = (chapter.get("subject_slug", ""), topic.get("topic_name", ""))
for video, (subject, name) in seen.items():
    words, lines, line = name.split(), [], ""
    for w in words:
        if line and len(line) + 1 + len(w) > 20:
            lines.append(line)
            line = w
        else:
            line = (line + " " + w).strip()
    if line:
        lines.append(line)
    size = 34 if max((len(l) for l in lines), default=0) <= 16 else 28
    script = "latin"
    if any("\u0900" <= ch <= "\u097f" for ch in name):
        # drawtext does not shape scripts: a vowel sign written before its
        # consonant, or a conjunct, would come out wrong; such a title is left out.
        script = "none" if ("\u093f" in name or "\u094d" in name) else "devanagari"
    elif any(ord(ch) > 0x24f for ch in name):
        script = "none"
    print("\t".join([video, subject, str(size), script] + lines[:3]))
EOF

colours() {  # three calm colours per subject
    case "$1" in
        *math*) echo "0x5b9cf5 0x9b7bf0 0x5cc9c4" ;;
        *science*) echo "0x5cc98a 0x4fb7d9 0xb5e07a" ;;
        *geography*) echo "0xf6b25a 0xf58a6a 0xf7d774" ;;
        *english*) echo "0xb48cf2 0xf29cc4 0x8ab4f8" ;;
        *hindi*) echo "0xf58a8a 0xf6b25a 0xf7d774" ;;
        *) echo "0x4fc6c9 0x7fb3f5 0xa8e0a0" ;;
    esac
}

made=0
while IFS=$'\t' read -r video subject size script line1 line2 line3; do
    out="$videos/$video"
    if [ -e "$out" ] && [ "$force" = 0 ]; then continue; fi
    read -r c0 c1 c2 <<<"$(colours "$subject")"
    printf '%s' "$line1" > "$work/title.txt"
    [ -n "${line2:-}" ] && printf '\n%s' "$line2" >> "$work/title.txt"
    [ -n "${line3:-}" ] && printf '\n%s' "$line3" >> "$work/title.txt"
    font="$latin_font"
    [ "$script" = devanagari ] && font="$devanagari_font"
    text="drawtext=fontfile=$font:textfile=$work/title.txt:fontcolor=white:fontsize=$size"
    text="$text:line_spacing=8:x=(w-text_w)/2:y=(h-text_h)/2"
    text="$text:shadowcolor=0x00000055:shadowx=2:shadowy=2,"
    [ "$script" = none ] && text=""
    ffmpeg -nostdin -hide_banner -loglevel error -y \
        -f lavfi -i "gradients=s=480x270:r=15:d=4:c0=$c0:c1=$c1:c2=$c2:nb_colors=3:speed=0.012:type=radial" \
        -vf "${text}fade=t=in:st=0:d=0.5,fade=t=out:st=3.5:d=0.5" \
        -c:v libvpx -b:v 90k -crf 24 -deadline good -auto-alt-ref 0 -an -pix_fmt yuv420p \
        "$work/video.webm"
    mv "$work/video.webm" "$out"
    made=$((made + 1))
    echo "made $video ($(stat -c %s "$out") bytes)"
done < "$work/list.tsv"
echo "$made videos made in $videos"
