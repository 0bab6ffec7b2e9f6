/*
 * Linux stand-in for the Haiku header of the same name.
 */
#ifndef _POINT_H
#define _POINT_H


#include <SupportDefs.h>


// Holds a pair of float coordinates that callers read and write directly. The inline operators
// work on x and y separately: the unary and binary ones return a new point, while the compound
// ones change this point and return a reference to it, so calls can be chained. Nothing here
// rounds or clamps.
class BPoint {
public:
			float				x;
			float				y;

								BPoint();
								BPoint(float x, float y);

			void				Set(float x, float y);

			BPoint				operator-() const;
			BPoint				operator+(const BPoint& other) const;
			BPoint				operator-(const BPoint& other) const;
			BPoint&				operator+=(const BPoint& other);
			BPoint&				operator-=(const BPoint& other);

			bool				operator!=(const BPoint& other) const;
			bool				operator==(const BPoint& other) const;

			void				PrintToStream() const;
};


extern const BPoint B_ORIGIN;


inline
BPoint::BPoint()
	:
	x(0.0f),
	y(0.0f)
{
}


inline
BPoint::BPoint(float _x, float _y)
	:
	x(_x),
	y(_y)
{
}


inline void
BPoint::Set(float _x, float _y)
{
	x = _x;
	y = _y;
}


inline BPoint
BPoint::operator-() const
{
	return BPoint(-x, -y);
}


inline BPoint
BPoint::operator+(const BPoint& other) const
{
	return BPoint(x + other.x, y + other.y);
}


inline BPoint
BPoint::operator-(const BPoint& other) const
{
	return BPoint(x - other.x, y - other.y);
}


inline BPoint&
BPoint::operator+=(const BPoint& other)
{
	x += other.x;
	y += other.y;
	return *this;
}


inline BPoint&
BPoint::operator-=(const BPoint& other)
{
	x -= other.x;
	y -= other.y;
	return *this;
}


// Exact float comparison with no tolerance. A coordinate that is not a number makes a point
// unequal even to itself, while 0.0 and -0.0 count as equal.
inline bool
BPoint::operator!=(const BPoint& other) const
{
	return x != other.x || y != other.y;
}


inline bool
BPoint::operator==(const BPoint& other) const
{
	return x == other.x && y == other.y;
}


#endif	// _POINT_H
