# cmake -DOUT=file -DIN="a;b;c" -P concat.cmake: joins text files in order.
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${OUT}.tmp "")
foreach(f ${IN})
  file(READ ${f} text)
  file(APPEND ${OUT}.tmp "${text}\n")
endforeach()
file(RENAME ${OUT}.tmp ${OUT})
