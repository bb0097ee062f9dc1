// Boost.Asio (with its TLS layer) and Boost.Beast compiled once for every
// program that links the network client. The library defines
// BOOST_ASIO_SEPARATE_COMPILATION and BOOST_BEAST_SEPARATE_COMPILATION for
// itself and for whoever links it, so no other translation unit compiles
// their non-template parts again.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
