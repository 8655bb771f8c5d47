#pragma once

// The empty base that every director shares with its SDK class; it carries nothing of its own.
namespace Swig
{
class Director
{
};
}
