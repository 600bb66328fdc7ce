#!/bin/sh
# make-photo-camera.sh PHOTO OUT
# A camera video of a real face: the photograph, on a plain wall, 640 x 480 at 25 frames a
# second, 8 s that loop seamlessly. The face holds still for 2 s, moves right and up while it
# grows by a third (2 s), holds still again and goes back the same way.
set -eu
photo=$1
out=$2
mkdir -p "$(dirname "$out")"
# The share of the way from the first place to the second, over the 8 s.
way='if(lt(mod(t\,8)\,2)\,0\,if(lt(mod(t\,8)\,4)\,(mod(t\,8)-2)/2\,if(lt(mod(t\,8)\,6)\,1\,1-(mod(t\,8)-6)/2)))'
"${FFMPEG:-ffmpeg}" -nostdin -loglevel error -y \
  -f lavfi -i "color=c=0x5a6a78:s=640x480:r=25:d=8" \
  -loop 1 -framerate 25 -i "$photo" \
  -filter_complex "[1:v]scale=w='2*trunc((300+100*$way)/2)':h=-2:eval=frame[face];[0:v][face]overlay=x='40+200*$way':y='60-40*$way':eval=frame:shortest=1,format=yuv420p" \
  -t 8 -c:v libx264 -preset veryfast -crf 18 -g 25 -movflags +faststart "$out.part.mp4"
mv "$out.part.mp4" "$out"
