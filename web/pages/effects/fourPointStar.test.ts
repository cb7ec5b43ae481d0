import { describe, expect, test } from 'vitest';
import { fourPointStarPoints } from './fourPointStar';

describe('four-pointed star', () => {
  test('alternates outer and 0.35 inner points clockwise from straight above the centre', () => {
    const s = 0.35 * Math.SQRT1_2;
    const expected = [
      [0, -10],
      [3.5 * Math.SQRT1_2, -3.5 * Math.SQRT1_2],
      [10, 0],
      [10 * s, 10 * s],
      [0, 10],
      [-10 * s, 10 * s],
      [-10, 0],
      [-10 * s, -10 * s],
    ];
    const points = fourPointStarPoints(0, 0, 10);
    expect(points).toHaveLength(8);
    points.forEach(([x, y], k) => {
      expect(x).toBeCloseTo(expected[k][0], 9);
      expect(y).toBeCloseTo(expected[k][1], 9);
    });
  });

  test('is placed around its centre', () => {
    const [top, , right] = fourPointStarPoints(100, 50, 4);
    expect(top[0]).toBeCloseTo(100, 9);
    expect(top[1]).toBeCloseTo(46, 9);
    expect(right[0]).toBeCloseTo(104, 9);
    expect(right[1]).toBeCloseTo(50, 9);
  });
});
