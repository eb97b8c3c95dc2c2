import { describe, expect, it } from 'vitest';
import { minifyCss } from './minify';

describe('minifiers', () => {
  it.each([
    ['comments across lines', 'a { /* one\n two */ color: red; }', 'a{color:red;}'],
    ['combinators and lists', 'ul  >  li ,  p  +  p ~ span { margin : 0 }', 'ul>li,p+p~span{margin :0}'],
    ['descendant pseudo-classes', 'nav :hover, .btn ::after { x: y }', 'nav :hover,.btn ::after{x:y}'],
    ['quoted strings', 'a::before { content: "a ; b  { c }  /* d */"; font-family: \'A  B\' }', 'a::before{content:"a ; b  { c }  /* d */";font-family:\'A  B\'}'],
    ['calc and other functions', 'div { width: calc( 100% - (2 * 10px + 1px) ); color: rgb( 1 , 2 , 3 ) }', 'div{width:calc(100% - (2 * 10px + 1px));color:rgb(1,2,3)}'],
    ['media queries', '@media screen and (max-width: 600px) { a { b: c } }', '@media screen and (max-width: 600px){a{b:c}}'],
    ['white space runs', '  a\n\tb   c  ', 'a b c'],
  ])('CSS: %s', (_name, css, expected) => {
    expect(minifyCss(css)).toBe(expected);
  });
});
