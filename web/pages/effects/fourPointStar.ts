// The four-pointed star both effects draw: eight points alternating between the outer
// radius and 0.35 of it, the first one straight above the centre.
type Point = readonly [number, number];

const INNER_RATIO = 0.35;

export function fourPointStarPoints(cx: number, cy: number, radius: number): Point[] {
  const points: Point[] = [];
  for (let k = 0; k < 8; k++) {
    const angle = (k * Math.PI) / 4 - Math.PI / 2;
    const distance = k % 2 === 0 ? radius : radius * INNER_RATIO;
    points.push([cx + distance * Math.cos(angle), cy + distance * Math.sin(angle)]);
  }
  return points;
}

/** Adds the star as one closed sub-path; the caller fills it. */
export function traceFourPointStar(path: CanvasPath, cx: number, cy: number, radius: number): void {
  const points = fourPointStarPoints(cx, cy, radius);
  path.moveTo(points[0][0], points[0][1]);
  for (let k = 1; k < points.length; k++) path.lineTo(points[k][0], points[k][1]);
  path.closePath();
}
